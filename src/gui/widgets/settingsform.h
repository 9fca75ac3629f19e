#pragma once

// A settings window's edit of one settings group: it works on a copy taken
// when it opens, which OK assigns to the group in force and Cancel drops, so
// nothing the user typed reaches the program before OK and nothing is left
// behind after Cancel. The group needs operator== (every group of the module
// state has it), which tells whether OK changed anything.
template <class Group>
class SettingsForm {
public:
  explicit SettingsForm(Group &inForce) : mInForce(&inForce), mCopy(inForce) {}

  // A fresh copy of what is in force (the window opening again).
  void Begin() { mCopy = *mInForce; }
  // The copy the window edits and shows.
  Group &Copy() { return mCopy; }
  const Group &Copy() const { return mCopy; }
  const Group &InForce() const { return *mInForce; }
  bool Changed() const { return !(mCopy == *mInForce); }
  // OK: the copy goes into force; true when that changed anything.
  bool Accept() {
    if (!Changed())
      return false;
    *mInForce = mCopy;
    return true;
  }
  // Cancel: the copy is dropped for what is in force.
  void Cancel() { mCopy = *mInForce; }
  // Defaults: the copy gets the group's start-up values (still only a copy).
  void Defaults() { mCopy = Group{}; }

private:
  Group *mInForce;
  Group mCopy;
};
