#pragma once
// The in-process benchmarks run on the offscreen platform, which needs no
// display; its notice that windows cannot hint their size to a window manager
// is dropped, every other message passes on.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

inline QtMessageHandler previous_message_handler = nullptr;

inline void UseOffscreenPlatform() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  previous_message_handler = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context,
                                                       const QString& message) {
    if (message.contains(QLatin1String("propagateSizeHints"))) return;
    if (previous_message_handler) previous_message_handler(type, context, message);
  });
}
