/*
 * Drives the modal dialogs that DialogSeam puts up and checks what each call gives back. A seam
 * call blocks until its dialog closes, so a test sets up a Responder first; its timers fire inside
 * the dialog's own event loop, where the callback inspects the box and answers it. The callback
 * leaves what it saw in local variables, and once the call returns the test compares these with
 * the result and asks the Responder whether it really acted.
 */
#include "widgets/dialogseam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Plays the user for the next modal dialog: waits for it to come up, hands it
// to `act`, and, should nothing close it within a few seconds, rejects every
// open dialog so that a broken test fails instead of hanging.
class Responder : public QObject {
public:
  // Must be built before the blocking call, since nothing after that call runs until the dialog is
  // gone. Both timers start here, so the watchdog's five seconds count from construction, not from
  // the dialog's appearance.
  explicit Responder(std::function<void(QWidget *)> act) : mAct(std::move(act)) {
    connect(&mPoll, &QTimer::timeout, this, [this] {
      QWidget *modal = QApplication::activeModalWidget();
      // The poll timer keeps running after the callback, so mDone limits it to one dialog. A box
      // not yet visible is left for a later tick, because the button helpers below skip invisible
      // buttons.
      if (!modal || !modal->isVisible() || mDone)
        return;
      // Set before the call: should the callback process events, the next tick must not enter it
      // again.
      mDone = true;
      mAct(modal);
    });
    // Also covers a callback that ran but left the box open. A failing QVERIFY in the callback
    // returns from the lambda only, so without this the seam call would go on blocking.
    connect(&mWatchdog, &QTimer::timeout, this, [this] {
      mTimedOut = true;
      for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
          d->reject();
    });
    mPoll.start(10);
    mWatchdog.setSingleShot(true);
    mWatchdog.start(5000);
  }

  // False when no dialog came up, and also when the watchdog fired, even if the callback had run
  // by then.
  bool acted() const { return mDone && !mTimedOut; }

private:
  std::function<void(QWidget *)> mAct;
  QTimer mPoll;
  QTimer mWatchdog;
  bool mDone = false;
  bool mTimedOut = false;
};

// The caption must match exactly, as text() keeps any mnemonic ampersand. Gives null when no
// visible button has it.
QAbstractButton *ButtonCaptioned(QWidget *box, const QString &caption) {
  for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
    if (b->text() == caption && b->isVisible())
      return b;
  return nullptr;
}

// Sorted because the order of buttons in a box can differ by platform; expected lists are
// therefore written alphabetically, as in Cancel, Don't quit, Quit.
QStringList ButtonCaptions(QWidget *box) {
  QStringList out;
  for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
    if (b->isVisible())
      out << b->text();
  out.sort();
  return out;
}

// The common starting point with all three buttons showing; tests change their own copy to hide
// buttons or swap the explanation.
UiSeam::Dialog QuitDialog() {
  UiSeam::Dialog d;
  d.icon = UiSeam::Icon::Caution;
  d.message = QStringLiteral("Do you want to quit Qel?");
  d.explanation = QStringLiteral("Unsaved changes will be lost.");
  d.actionCaption = QStringLiteral("Quit");
  d.cancelCaption = QStringLiteral("Cancel");
  d.alternateCaption = QStringLiteral("Don't quit");
  d.cancelVisible = true;
  d.alternateVisible = true;
  return d;
}

} // namespace

class TestWidgetsDialogSeam : public QObject {
  Q_OBJECT

private slots:
  // A file or patient name that looks like markup must show as typed.
  void msgBoxShowsPlainText() {
    DialogSeam seam;
    // Holds both tags and an ampersand, so automatic format detection could take it for rich text.
    const QString text = QStringLiteral("<b>Smith</b> & Co.txt an IO exception occurred in LoadPreferences");
    QString shown;
    Responder r([&](QWidget *box) {
      auto *mb = qobject_cast<QMessageBox *>(box);
      QVERIFY(mb);
      QCOMPARE(mb->textFormat(), Qt::PlainText);
      shown = mb->text();
      QCOMPARE(ButtonCaptions(mb), QStringList{QStringLiteral("OK")});
      ButtonCaptioned(mb, QStringLiteral("OK"))->click();
    });
    seam.MsgBox(text);
    QVERIFY(r.acted());
    QCOMPARE(shown, text);
  }

  // The explanation of a dialog carries names too.
  void showDialogExplanationIsPlainText() {
    DialogSeam seam;
    UiSeam::Dialog d = QuitDialog();
    d.explanation = QStringLiteral("<b>Smith</b> & <i>Jones</i>.qel is open.");
    bool plain = false;
    // QLabel::text() returns the source string whatever the format, so finding the label is not
    // enough and its format is read too. If no label carries the explanation, plain stays false
    // and the test fails.
    Responder r([&](QWidget *box) {
      for (QLabel *label : box->findChildren<QLabel *>())
        if (label->text() == d.explanation)
          plain = label->textFormat() == Qt::PlainText;
      ButtonCaptioned(box, QStringLiteral("Quit"))->click();
    });
    QCOMPARE(seam.ShowDialog(d), UiSeam::Button::Action);
    QVERIFY(r.acted());
    QVERIFY(plain);
  }

  // The colour picker gives the colour only when the user accepts it.
  void colourPicker() {
    DialogSeam seam;
    QColor colour(10, 20, 30);
    {
      QString title;
      Responder r([&](QWidget *box) {
        auto *picker = qobject_cast<QColorDialog *>(box);
        QVERIFY(picker);
        title = picker->windowTitle();
        picker->setCurrentColor(QColor(200, 100, 50));
        picker->accept();
      });
      QVERIFY(seam.SelectColor(colour, QStringLiteral("Acute BED curve colour")));
      QVERIFY(r.acted());
      QCOMPARE(title, QStringLiteral("Acute BED curve colour"));
      QCOMPARE(colour, QColor(200, 100, 50));
    }
    {
      // The colour is now the 200, 100, 50 accepted above; rejecting must answer false and leave
      // exactly that value.
      Responder r([](QWidget *box) { qobject_cast<QDialog *>(box)->reject(); });
      QVERIFY(!seam.SelectColor(colour, QStringLiteral("Late BED curve colour")));
      QVERIFY(r.acted());
      QCOMPARE(colour, QColor(200, 100, 50));
    }
  }

  void pageSetupCancelled() {
    DialogSeam seam;
    QPrinter printer;
    Responder r([](QWidget *box) { qobject_cast<QDialog *>(box)->reject(); });
    QVERIFY(!seam.PageSetupDialog(printer));
    QVERIFY(r.acted());
  }

  void showDialogAnswersTheButtonClicked_data() {
    QTest::addColumn<QString>("click");
    QTest::addColumn<int>("answer");
    // The answers travel as int to fit the column type, and the result is cast the same way for
    // the comparison.
    QTest::newRow("action") << "Quit" << int(UiSeam::Button::Action);
    QTest::newRow("cancel") << "Cancel" << int(UiSeam::Button::Cancel);
    QTest::newRow("alternate") << "Don't quit" << int(UiSeam::Button::Alternate);
  }
  void showDialogAnswersTheButtonClicked() {
    QFETCH(QString, click);
    QFETCH(int, answer);

    DialogSeam seam;
    Responder r([&](QWidget *box) {
      auto *mb = qobject_cast<QMessageBox *>(box);
      QVERIFY(mb);
      QCOMPARE(mb->text(), QStringLiteral("Do you want to quit Qel?"));
      QCOMPARE(mb->informativeText(), QStringLiteral("Unsaved changes will be lost."));
      QCOMPARE(mb->icon(), QMessageBox::Warning);
      QCOMPARE(ButtonCaptions(mb), (QStringList{u"Cancel"_s, u"Don't quit"_s, u"Quit"_s}));
      QAbstractButton *b = ButtonCaptioned(mb, click);
      // Checked before the click, so a missing caption is a test failure and not a null
      // dereference.
      QVERIFY(b);
      b->click();
    });
    QCOMPARE(int(seam.ShowDialog(QuitDialog())), answer);
    QVERIFY(r.acted());
  }

  // Escape means the cancel button where there is one; the hidden buttons are
  // not offered at all.
  void escapeAndHiddenButtons() {
    DialogSeam seam;
    {
      Responder r([](QWidget *box) { QTest::keyClick(box, Qt::Key_Escape); });
      QCOMPARE(seam.ShowDialog(QuitDialog()), UiSeam::Button::Cancel);
      QVERIFY(r.acted());
    }
    {
      UiSeam::Dialog d = QuitDialog();
      d.cancelVisible = false;
      d.alternateVisible = false;
      QStringList captions;
      Responder r([&](QWidget *box) {
        // Read before the key press, because closing the box hides its buttons and the list would
        // come out empty.
        captions = ButtonCaptions(box);
        QTest::keyClick(box, Qt::Key_Return);
      });
      QCOMPARE(seam.ShowDialog(d), UiSeam::Button::Action);
      QVERIFY(r.acted());
      QCOMPARE(captions, QStringList{QStringLiteral("Quit")});
    }
  }

  void fileDialogs() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString planPath = dir.filePath(QStringLiteral("Doe.qel"));
    {
      // The inner scope closes the file, leaving an empty Doe.qel on disk for the open dialog to
      // pick.
      QFile f(planPath);
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    DialogSeam seam;
    {
      Responder r([](QWidget *box) { qobject_cast<QDialog *>(box)->reject(); });
      QCOMPARE(seam.GetOpenFileName(QStringLiteral("Open"), dir.path(), QStringLiteral("Qel plans (*.qel)")),
               QString());
      QVERIFY(r.acted());
    }
    {
      QString title;
      Responder r([&](QWidget *box) {
        auto *fd = qobject_cast<QFileDialog *>(box);
        QVERIFY(fd);
        title = fd->windowTitle();
        // Type the name as a user would; selectFile() waits for the folder
        // listing, which may not have come in yet.
        auto *nameEdit = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(nameEdit);
        // A full path, so the choice doesn't depend on the folder the dialog is showing.
        nameEdit->setText(planPath);
        static_cast<QDialog *>(fd)->accept(); // QFileDialog hides it; the override still runs
      });
      const QString chosen =
          seam.GetOpenFileName(QStringLiteral("Open a plan"), dir.path(), QStringLiteral("Qel plans (*.qel)"));
      QVERIFY(r.acted());
      QCOMPARE(title, QStringLiteral("Open a plan"));
      // Canonical paths, since the temporary folder may be reached through a symbolic link and be
      // spelled differently in the result.
      QCOMPARE(QFileInfo(chosen).canonicalFilePath(), QFileInfo(planPath).canonicalFilePath());
    }
    {
      // The save dialog opens on the suggested name, with the prompt on the
      // name field, and gives back the path in the suggested folder.
      QString label, name;
      Responder r([&](QWidget *box) {
        auto *fd = qobject_cast<QFileDialog *>(box);
        QVERIFY(fd);
        auto *nameLabel = fd->findChild<QLabel *>(QStringLiteral("fileNameLabel"));
        auto *nameEdit = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(nameLabel && nameEdit);
        label = nameLabel->text();
        name = nameEdit->text();
        // Accepts without typing, so the path returned rests on the suggested name alone.
        static_cast<QDialog *>(fd)->accept();
      });
      const QString chosen = seam.GetSaveFileName(QStringLiteral("Save"), dir.filePath(QStringLiteral("New.qel")),
                                                  QStringLiteral("Qel plans (*.qel)"), QStringLiteral("Save as..."));
      QVERIFY(r.acted());
      QCOMPARE(label, QStringLiteral("Save as..."));
      QCOMPARE(name, QStringLiteral("New.qel"));
      QCOMPARE(QFileInfo(chosen).fileName(), QStringLiteral("New.qel"));
      // New.qel is never created, and canonicalFilePath() is empty for a file that doesn't exist.
      // Name and folder are therefore compared separately, with only the existing folder made
      // canonical.
      QCOMPARE(QFileInfo(QFileInfo(chosen).absolutePath()).canonicalFilePath(),
               QFileInfo(dir.path()).canonicalFilePath());
    }
    {
      Responder r([](QWidget *box) { qobject_cast<QDialog *>(box)->reject(); });
      // Cancelling gives an empty string even though a name was suggested.
      QCOMPARE(seam.GetSaveFileName(QStringLiteral("Save"), dir.filePath(QStringLiteral("New.qel")),
                                    QStringLiteral("Qel plans (*.qel)"), QStringLiteral("Save as...")),
               QString());
      QVERIFY(r.acted());
    }
  }
};

// Supplies the QApplication that widgets need. The moc include below it is required because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestWidgetsDialogSeam)
#include "test_widgets_dialogseam.moc"
