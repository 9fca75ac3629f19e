#pragma once

// A settings window's edit of one settings group: it works on a copy taken
// when it opens, which OK hands on to the group in force and Cancel drops,
// so nothing the user typed reaches the program before OK and nothing is
// left behind after Cancel. The group needs operator== (every group of the
// module state has it), which tells whether OK changed anything.
//
// OK hands on only what the dialog changed: while nothing else changed the
// group in force since the opening, the copy goes in whole; otherwise only
// the tracked members (those typed rows bind, and those the window names
// with Track) that the copy changed from the opening go in, and the rest of
// the group keeps what is in force now.

#include <algorithm>
#include <functional>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

template <class Group>
class SettingsForm {
public:
  // OK writes the group in force itself.
  explicit SettingsForm(Group &inForce)
      : SettingsForm(inForce, [group = &inForce](const Group &value) { *group = value; }) {}
  // OK hands the new value to `assign` (an owner that tells of its changes).
  SettingsForm(const Group &inForce, std::function<void(const Group &)> assign)
      : mInForce(&inForce), mAssign(std::move(assign)), mOpening(inForce), mCopy(inForce) {}

  // A fresh copy of what is in force (the window opening again).
  void Begin() {
    mOpening = *mInForce;
    mCopy = mOpening;
  }
  // The copy the window edits and shows.
  Group &Copy() { return mCopy; }
  const Group &Copy() const { return mCopy; }
  const Group &InForce() const { return *mInForce; }
  // The group as it stood when the window opened.
  const Group &Opening() const { return mOpening; }
  bool Changed() const { return !(mCopy == *mInForce); }
  // OK: the dialog's edits go into force; true when that changed anything.
  bool Accept() {
    if (*mInForce == mOpening) {
      if (mCopy == *mInForce)
        return false;
      mAssign(mCopy);
    } else {
      Group next = *mInForce;
      for (const Member &m : mMembers)
        if (!m.same(mCopy, mOpening))
          m.take(next, mCopy);
      if (next == *mInForce)
        return false;
      mAssign(next);
    }
    mOpening = *mInForce;
    return true;
  }
  // Cancel: the copy is dropped for what is in force.
  void Cancel() { mCopy = *mInForce; }
  // Defaults: the copy gets the group's start-up values (still only a copy).
  void Defaults() { mCopy = Group{}; }

  // A member the dialog edits, for OK to hand on when it changed.
  template <class M>
  void Track(M Group::*member) {
    if constexpr (std::is_array_v<M>) {
      mMembers.push_back({[member](const Group &a, const Group &b) {
                            return std::equal(std::begin(a.*member), std::end(a.*member), std::begin(b.*member));
                          },
                          [member](Group &to, const Group &from) {
                            std::copy(std::begin(from.*member), std::end(from.*member), std::begin(to.*member));
                          }});
    } else {
      mMembers.push_back({[member](const Group &a, const Group &b) { return a.*member == b.*member; },
                          [member](Group &to, const Group &from) { to.*member = from.*member; }});
    }
  }

private:
  struct Member {
    std::function<bool(const Group &, const Group &)> same;
    std::function<void(Group &, const Group &)> take;
  };
  const Group *mInForce;
  std::function<void(const Group &)> mAssign;
  Group mOpening;
  Group mCopy;
  std::vector<Member> mMembers;
};
