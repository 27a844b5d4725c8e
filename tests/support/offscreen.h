#pragma once
// Programs that run offscreen during a build or a benchmark: no display is
// needed. The platform's notices about that setting (no window manager to hint
// sizes to, no private runtime directory) are dropped; every other message
// passes on.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

inline QtMessageHandler previous_message_handler = nullptr;

inline void UseOffscreenPlatform() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  previous_message_handler =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message.contains(QLatin1String("propagateSizeHints")) || message.contains(QLatin1String("XDG_RUNTIME_DIR")))
          return;
        if (previous_message_handler) previous_message_handler(type, context, message);
      });
}
