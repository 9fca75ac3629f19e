#include "services/mailcenter.h"

#include "plan/patientmail.h"

#include <QPointer>
#include <memory>

namespace {

QPointer<MailCenter> &Current() {
  static QPointer<MailCenter> current;
  return current;
}

} // namespace

MailCenter::MailCenter(ScheduledMailRecord *record, QObject *parent)
    : QObject(parent), mScheduler(&mClient, record ? record : &mFile) {
  Current() = this;
}

MailCenter::~MailCenter() {
  mScheduler.Stop();
  if (Current() == this)
    Current() = nullptr;
}

MailCenter &MailCenter::Get() {
  if (Current().isNull()) {
    static std::unique_ptr<MailCenter> fallback;
    fallback = std::make_unique<MailCenter>();
  }
  return *Current();
}

bool MailCenter::Queue(const MailMessage &message) { return QueueMail(mClient, message); }
