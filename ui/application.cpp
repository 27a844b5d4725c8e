#include "application.h"

#include <QAccessible>
#include <QEvent>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

#include <exception>

#include "accessibility.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // No display name: Qt would append it to every window title.
  setApplicationName(Title());
  setDesktopFileName(QStringLiteral("org.veliron.Veliron"));
  // One face for the whole program, the error box and the help text's document included.
  setFont(WindowFont());
  QAccessible::installFactory(ProgramAccessibility);
  InstallBusRepairs();
}

TApplication::~TApplication() {
  RemoveBusRepairs();
  QAccessible::removeFactory(ProgramAccessibility);
}

void TApplication::SetIcon() {
  if (!windowIcon().isNull()) return;
  QIcon icon;
  for (const char* size : {"64", "256"})
    icon.addFile(QStringLiteral(":/pictures/icons/veliron-%1.png").arg(QLatin1String(size)));
  setWindowIcon(icon);
}

QString TApplication::Title() { return QStringLiteral("Велирон"); }

// The last resort for an error that a handler let through.
bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ShowExceptionLater(QString::fromUtf8(e.what()));
    return true;
  }
}

void TApplication::ShowExceptionLater(const QString& message) {
  QTimer::singleShot(0, qApp, [message] { ShowException(message); });
}

void TApplication::ShowException(const QString& message) {
  QString text = message;
  if (!text.endsWith(u'.')) text += u'.';
  QMessageBox box(QMessageBox::Critical, Title(), text, QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

namespace {

class OuterSizeKeeper : public QObject {
 public:
  OuterSizeKeeper(QWidget* window, QSize outer) : QObject(window), window_(window), outer_(outer) {
    window->resize(outer);  // until a frame is known
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show) {
      tries_ = 0;
      Fit();
    }
    return false;
  }

 private:
  void Fit() {
    const QSize frame = window_->frameGeometry().size() - window_->geometry().size();
    if (frame.width() > 0 || frame.height() > 0) {
      window_->resize(outer_ - frame);
      return;
    }
    if (++tries_ < 20) QTimer::singleShot(50, this, [this] { Fit(); });
  }

  QWidget* window_;
  QSize outer_;
  int tries_ = 0;
};

}  // namespace

void KeepOuterSize(QWidget* window, QSize outer) { new OuterSizeKeeper(window, outer); }

QFont WindowFont() {
  QFont font;
  // Narrow enough that the longest reading line fits the window.
  font.setFamilies({QStringLiteral("PT Sans Narrow"), QStringLiteral("PT Sans"), QStringLiteral("sans-serif")});
  font.setPixelSize(11);
  font.setStyleHint(QFont::SansSerif);
  return font;
}
