#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QLabel>
#include <QStringList>

#include "pictures.h"

using veliron::TViewControl;

TAnnouncer::TAnnouncer(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(0, 0, 0, 0);
}

// Screen readers speak a notification when it starts showing, so each line is sent as a fresh show.
void TAnnouncer::Announce(const QString& text) {
  if (text.isEmpty()) return;
  setAccessibleName(text);
  if (!QAccessible::isActive()) return;
  QAccessibleEvent shown(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

QAccessibleInterface* ProgramAccessibility(const QString& class_name, QObject* object) {
  if (!object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  // A picture box is a graphic, not an empty pane.
  if (class_name == QLatin1String("TImage")) return new QAccessibleWidget(widget, QAccessible::Graphic);
  if (class_name == QLatin1String("TAnnouncer")) return new QAccessibleWidget(widget, QAccessible::Notification);
  // The main window, a plain widget to Qt, would reach the bus as a filler, and "read the title" finds no frame.
  if (class_name == QLatin1String("TForm1")) return new QAccessibleWidget(widget, QAccessible::Window);
  return nullptr;
}

QString PressAnnouncement(const std::function<bool(TViewControl)>& shown,
                          const std::function<QWidget*(TViewControl)>& control) {
  QStringList parts;
  QStringList coins;
  for (int slot = 1; slot <= 3; ++slot)
    for (std::int32_t coin : {0, 1})
      if (shown(veliron::CoinPicture(slot, coin))) coins << control(veliron::CoinPicture(slot, coin))->accessibleName();
  if (!coins.isEmpty()) parts << coins.join(u", "_qs);
  for (int toss = 1; toss <= 6; ++toss)
    for (bool solid : {true, false}) {
      if (!shown(veliron::LinePicture(toss, solid))) continue;
      parts << control(veliron::LinePicture(toss, solid))->accessibleName();
      if (toss == 6) parts << u"гексаграмма построена"_qs;
    }
  for (TViewControl text : {TViewControl::Label7, TViewControl::Label4})
    if (shown(text))
      if (const auto* label = qobject_cast<const QLabel*>(control(text))) parts << label->text();
  return parts.join(u"; "_qs);
}

namespace {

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
      // The bridge sends the object itself where the new text belongs; screen readers cannot speak that.
      const bool name = event->type() == QAccessible::NameChanged;
      QAccessibleInterface* iface = event->accessibleInterface();
      if (iface && SendObjectEvent(iface, QStringLiteral("PropertyChange"),
                                   name ? QStringLiteral("accessible-name") : QStringLiteral("accessible-description"),
                                   0, iface->text(name ? QAccessible::Name : QAccessible::Description)))
        return;
      break;
    }
    case QAccessible::ObjectShow:
    case QAccessible::ObjectHide:
      // The bridge says "showing" only; a reader that cached "not visible" would go on skipping the control.
      PassOn(event);
      SendObjectEvent(event->accessibleInterface(), QStringLiteral("StateChanged"), QStringLiteral("visible"),
                      event->type() == QAccessible::ObjectShow ? 1 : 0, 0);
      return;
    default:
      break;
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
