#pragma once
// What the help's text box gives assistive technology: the help's spoken form,
// the caret tied to the same place in it as on screen. A child of the box, which
// stays a plain text box to the screen.

#include <QAccessible>
#include <QPlainTextEdit>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "helpspeech.h"

class THelpSpeaker : public QObject {
  Q_OBJECT

 public:
  explicit THelpSpeaker(QPlainTextEdit* memo);
  // The speaker of a text box, or null.
  static THelpSpeaker* Of(QObject* memo);
  QPlainTextEdit* Memo() const { return memo_; }

  // The lines shown; their spoken form is made when first asked for, once for every box
  // that shows the same lines, or ahead by Prepare.
  void SetLines(const QStringList& lines);
  static void Prepare(const QStringList& lines);
  const QString& SpokenText() const;
  int SpokenCaret() const;
  void SetSpokenCaret(int offset);
  // On screen, as assistive technology wants it.
  QRect SpokenRect(int offset) const;
  int SpokenAtPoint(const QPoint& global) const;
  // Selects the next match of `query` from the caret on; the spoken line it is
  // in, or nothing when there is none.
  QString FindNext(const QString& query);
  // Whether a screen reader listens: only then do the arrows go by spoken lines,
  // a sighted user keeps the box's own line moves. A test puts its own here.
  std::function<bool()> Listening = [] { return QAccessible::isActive(); };

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TSpeech {
    QStringList shown;
    std::vector<std::string> lines;
    veliron::THelpSpeech speech;
    QString text;
  };
  static std::shared_ptr<const TSpeech> SpeechOf(const QStringList& lines);
  const TSpeech& Speech() const;
  int Position(veliron::THelpPlace place) const;
  veliron::THelpPlace Place(int position) const;

  QPlainTextEdit* memo_;
  QStringList shown_;
  mutable std::shared_ptr<const TSpeech> speech_;
  std::optional<veliron::THelpMatch> last_;
};
