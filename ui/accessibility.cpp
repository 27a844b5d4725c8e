#include "accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEvent>
#include <QStringList>
#include <QTimer>

#include <algorithm>

#include "ansi.h"
#include "helpspeaker.h"
#include "pictures.h"

using namespace Qt::StringLiterals;

using veliron::TViewControl;

namespace {

void Unseen(QWidget* w) {
  w->setFocusPolicy(Qt::NoFocus);
  w->setAttribute(Qt::WA_TransparentForMouseEvents);
  w->setGeometry(0, 0, 0, 0);
}

// The help's text box as its spoken form: the text, its lines and the caret are
// the spoken ones, each standing where the screen shows what it says.
class TSpokenHelp : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TSpokenHelp(THelpSpeaker* speaker)
      : QAccessibleWidget(speaker->Memo(), QAccessible::EditableText), speaker_(speaker) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                           : QAccessibleWidget::interface_cast(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.editable = false;
    s.multiLine = true;
    s.selectableText = true;
    return s;
  }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Value ? Memo()->SpokenText() : QAccessibleWidget::text(t);
  }

  void selection(int, int* start, int* end) const override { *start = *end = cursorPosition(); }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return Memo()->SpokenCaret(); }
  void setCursorPosition(int position) override { Memo()->SetSpokenCaret(position); }
  QString text(int start, int end) const override { return Memo()->SpokenText().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(Memo()->SpokenText().size()); }
  QRect characterRect(int offset) const override { return Memo()->SpokenRect(offset); }
  int offsetAtPoint(const QPoint& point) const override { return Memo()->SpokenAtPoint(point); }
  void scrollToSubstring(int start, int) override { Memo()->SetSpokenCaret(start); }
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    if (type != QAccessible::LineBoundary && type != QAccessible::ParagraphBoundary)
      return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
    return Line(offset, start, end);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    if (type != QAccessible::LineBoundary && type != QAccessible::ParagraphBoundary)
      return QAccessibleTextInterface::textBeforeOffset(offset, type, start, end);
    Line(offset, start, end);
    if (*start == 0) {
      *end = 0;
      return {};
    }
    return Line(*start - 1, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    if (type != QAccessible::LineBoundary && type != QAccessible::ParagraphBoundary)
      return QAccessibleTextInterface::textAfterOffset(offset, type, start, end);
    Line(offset, start, end);
    if (*end >= characterCount()) {
      *start = *end = characterCount();
      return {};
    }
    return Line(*end + 1, start, end);
  }

 private:
  THelpSpeaker* Memo() const { return speaker_; }
  QString Line(int offset, int* start, int* end) const {
    const QString& t = Memo()->SpokenText();
    offset = std::clamp(offset, 0, static_cast<int>(t.size()));
    *start = offset == 0 ? 0 : static_cast<int>(t.lastIndexOf(u'\n', offset - 1)) + 1;
    const qsizetype next = t.indexOf(u'\n', offset);
    *end = static_cast<int>(next < 0 ? t.size() : next);
    return t.mid(*start, *end - *start);
  }
  THelpSpeaker* speaker_;
};

}  // namespace

TNotice::TNotice(QWidget* parent) : QWidget(parent) { Unseen(this); }

TAnnouncer::TAnnouncer(QWidget* parent) : QWidget(parent), notice_(new TNotice(this)) { Unseen(this); }

void TAnnouncer::Announce(const QString& text) {
  if (text.isEmpty()) return;
  notice_->setAccessibleName(text);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
  // Said as a notice that shows: a window that keeps its announcer hidden shows it at its first line.
  if (isHidden()) show();
#endif
  if (!QAccessible::isActive()) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  // The bus's own announcement: a reader says the line alone, where a notification
  // would cost its role word first (Orca 48 says «уведомление», a second a line).
  QAccessibleAnnouncementEvent said(window(), text);
  QAccessible::updateAccessibility(&said);
#else
  // Screen readers speak a notification when it starts showing, so each line is sent as a fresh show.
  QAccessibleEvent shown(notice_, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
#endif
}

void TAnnouncer::Greet(QWidget* text) {
  greeting_ = text;
  window()->installEventFilter(this);
}

bool TAnnouncer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window() && event->type() == QEvent::ActivationChange && window()->isActiveWindow()) {
    window()->removeEventFilter(this);
    QTimer::singleShot(0, this, [this] {
      if (greeting_->isVisible()) Announce(greeting_->accessibleName());
    });
  }
  return QWidget::eventFilter(watched, event);
}

QString ButtonDescription(const QString& caption) {
  if (caption == u"Результат") return u"показать толкование"_s;
  if (caption == u"Сначала") return u"вернуться к наставлению"_s;
  return u"бросить монеты"_s;
}

void DescribeControls(const std::function<QWidget*(TViewControl)>& control, QAbstractButton* start,
                      QAbstractButton* exit, QAbstractButton* help) {
  const char* coin_names[3] = {"левая монета, ", "средняя монета, ", "правая монета, "};
  for (int slot = 1; slot <= 3; ++slot)
    for (std::int32_t coin : {0, 1})
      control(veliron::CoinPicture(slot, coin))
          ->setAccessibleName(QString::fromUtf8(coin_names[slot - 1]) + FromAnsi(veliron::CoinCaption(coin)));
  const char* ordinals[6] = {"первая", "вторая", "третья", "четвёртая", "пятая", "шестая"};
  for (int toss = 1; toss <= 6; ++toss)
    for (bool solid : {true, false})
      control(veliron::LinePicture(toss, solid))
          ->setAccessibleName(QString::fromUtf8(ordinals[toss - 1]) + u" черта "_s +
                              (solid ? u"сплошная"_s : u"прерванная"_s));
  control(TViewControl::Label1)->setAccessibleDescription(u"сторона левой монеты"_s);
  control(TViewControl::Label2)->setAccessibleDescription(u"сторона средней монеты"_s);
  control(TViewControl::Label3)->setAccessibleDescription(u"сторона правой монеты"_s);
  control(TViewControl::Label4)->setAccessibleDescription(u"наставление"_s);
  control(TViewControl::Label7)->setAccessibleDescription(u"толкование гексаграммы"_s);
  start->setAccessibleDescription(ButtonDescription(start->text()));
  exit->setAccessibleDescription(u"закрыть программу"_s);
  help->setAccessibleDescription(u"открыть справку"_s);
}

QAccessibleInterface* ProgramAccessibility(const QString& class_name, QObject* object) {
  if (!object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  // A picture box is a graphic, not an empty pane.
  if (class_name == QLatin1String("TImage")) return new QAccessibleWidget(widget, QAccessible::Graphic);
  if (class_name == QLatin1String("QPlainTextEdit"))
    if (THelpSpeaker* speaker = THelpSpeaker::Of(widget)) return new TSpokenHelp(speaker);
  if (class_name == QLatin1String("TNotice")) return new QAccessibleWidget(widget, QAccessible::Notification);
  if (class_name == QLatin1String("TAnnouncer")) return new QAccessibleWidget(widget, QAccessible::StatusBar);
  // The main window, a plain widget to Qt, would reach the bus as a filler, and "read the title" finds no frame.
  if (class_name == QLatin1String("TForm1")) return new QAccessibleWidget(widget, QAccessible::Window);
  return nullptr;
}

QString PressAnnouncement(const std::function<bool(TViewControl)>& shown,
                          const std::function<QWidget*(TViewControl)>& control, std::int32_t hexagram, bool coins) {
  // Sentences, so that the voice pauses between the line and the coins.
  const auto sentence = [](QString s) { return s.isEmpty() ? s : s.front().toUpper() + s.mid(1) + u'.'; };
  // A line by its place and kind, the picture's «черта» left out: at a key every 2 s the kind is
  // heard before the next key cuts it off.
  const auto line = [](const QString& name) { return name.section(u' ', 0, 0) + u' ' + name.section(u' ', -1); };
  QStringList parts;
  for (int toss = 1; toss <= 6; ++toss)
    for (bool solid : {true, false})
      if (shown(veliron::LinePicture(toss, solid)))
        parts << sentence(line(control(veliron::LinePicture(toss, solid))->accessibleName()));
  // the number at once after the sixth line, before the coins: both heard within 3 s
  if (hexagram > 0 && !parts.isEmpty()) parts.back() = parts.back().chopped(1) + u", номер %1."_s.arg(hexagram);
  QStringList faces;
  for (int slot = 1; slot <= 3; ++slot)
    for (std::int32_t coin : {0, 1})
      if (coins && shown(veliron::CoinPicture(slot, coin))) faces << FromAnsi(veliron::CoinCaption(coin));
  if (!faces.isEmpty()) parts << sentence(faces.join(u", "_s));
  for (TViewControl text : {TViewControl::Label7, TViewControl::Label4})
    if (shown(text)) parts << control(text)->accessibleName();
  return parts.join(u' ');
}

namespace {

// Each repair, for the Qt versions whose bridge gets the event wrong; where it is right, its own goes out alone.
// (Texts given before a window first shows are held back on every version.)
// Before 6.8 a name or description change carries the object's own path, not the new text (6.4.2 does, 6.8.2 not).
constexpr bool kMendTextChanges = QT_VERSION < QT_VERSION_CHECK(6, 8, 0);
// A show or hide changes "showing" only, never "visible" (so on 6.4.2, 6.8.2 and 6.11.2, the newest checked).
constexpr bool kMendVisibleState = QT_VERSION < QT_VERSION_CHECK(6, 12, 0);

// The sending application and its root object, as every AT-SPI event ends.
struct TBusReference {
  QString service;
  QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& out, const TBusReference& r) {
  out.beginStructure();
  out << r.service << r.path;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, TBusReference& r) {
  in.beginStructure();
  in >> r.service >> r.path;
  in.endStructure();
  return in;
}

// Sent on the bridge's own connection, so that the event comes from the application
// and names the object by the path the bridge gave it.
bool SendObjectEvent(QAccessibleInterface* iface, const QString& member, const QString& kind, int detail,
                     const QVariant& data) {
  QDBusConnection bus(QStringLiteral("a11y"));
  if (!iface || !iface->isValid() || !bus.isConnected()) return false;
  // Registered at the first event sent, not at start-up: most runs have no reader.
  static const QMetaType registered [[maybe_unused]] = qDBusRegisterMetaType<TBusReference>();
  const QString root = QStringLiteral("/org/a11y/atspi/accessible/root");
  const QString path = iface->role() == QAccessible::Application
                           ? root
                           : QStringLiteral("/org/a11y/atspi/accessible/%1").arg(QAccessible::uniqueId(iface));
  QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"), member);
  signal << kind << detail << 0 << QVariant::fromValue(QDBusVariant(data))
         << QVariant::fromValue(TBusReference{bus.baseService(), QDBusObjectPath(root)});
  return bus.send(signal);
}

// A name or description change carrying the new text.
bool SendTextChange(QAccessibleInterface* iface, bool name) {
  return iface && SendObjectEvent(iface, QStringLiteral("PropertyChange"),
                                  name ? QStringLiteral("accessible-name") : QStringLiteral("accessible-description"),
                                  0, iface->text(name ? QAccessible::Name : QAccessible::Description));
}

QAccessible::UpdateHandler g_previous = nullptr;
bool g_installed = false;

void Repair(QAccessibleEvent* event);

void PassOn(QAccessibleEvent* event) {
  if (g_previous) {
    g_previous(event);
    return;
  }
  // Without a handler the event goes to the platform bridge.
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(Repair);
}

void Repair(QAccessibleEvent* event) {
  // With nothing listening there is nothing to mend, and no interface worth creating.
  if (!QAccessible::isActive()) {
    PassOn(event);
    return;
  }
  switch (event->type()) {
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged: {
      // A text given before its window was ever on screen is how a reader first meets it, not a
      // change; told as one, a busy Orca 48 says it late, before the name of the focus it belongs to.
      if (const auto* w = qobject_cast<const QWidget*>(event->object());
          w && !w->window()->testAttribute(Qt::WA_WState_Created))
        return;
      // Sent in place of the bridge's: screen readers cannot speak an object where they expect a text.
      if constexpr (!kMendTextChanges) break;
      const bool name = event->type() == QAccessible::NameChanged;
      // The focus's new caption after what its press announces, which goes out as the press ends:
      // Orca 43 says both in the order they come, and the line drawn is what the key was for.
      if (auto* focus = qobject_cast<QWidget*>(event->object()); focus && focus->hasFocus()) {
        QTimer::singleShot(0, focus, [focus, name] {
          if (!SendTextChange(QAccessible::queryAccessibleInterface(focus), name)) {
            QAccessibleEvent again(focus, name ? QAccessible::NameChanged : QAccessible::DescriptionChanged);
            PassOn(&again);
          }
        });
        return;
      }
      if (SendTextChange(event->accessibleInterface(), name)) return;
      break;
    }
    case QAccessible::TextCaretMoved:
      // The help's caret, told in its spoken text, where Qt tells the screen's.
      if (THelpSpeaker* speaker = THelpSpeaker::Of(event->object())) {
        QAccessibleTextCursorEvent spoken(speaker->Memo(), speaker->SpokenCaret());
        PassOn(&spoken);
        return;
      }
      break;
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
      // the screen's text, set once before the help shows: its spoken form never changes
      if (THelpSpeaker::Of(event->object())) return;
      break;
    case QAccessible::ObjectShow:
    case QAccessible::ObjectHide:
      // Sent after the bridge's "showing": a reader that cached "not visible" would go on skipping the control.
      if constexpr (!kMendVisibleState) break;
      PassOn(event);
      SendObjectEvent(event->accessibleInterface(), QStringLiteral("StateChanged"), QStringLiteral("visible"),
                      event->type() == QAccessible::ObjectShow ? 1 : 0, 0);
      return;
    default: break;
  }
  PassOn(event);
}

}  // namespace

void InstallBusRepairs() {
  if (g_installed) return;
  g_previous = QAccessible::installUpdateHandler(Repair);
  g_installed = true;
}

void RemoveBusRepairs() {
  if (!g_installed) return;
  // A handler installed after ours stays.
  const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(g_previous);
  if (current != Repair) QAccessible::installUpdateHandler(current);
  g_previous = nullptr;
  g_installed = false;
}
