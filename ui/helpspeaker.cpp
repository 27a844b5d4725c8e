/*
 * Translates between offsets in the help's spoken text and caret positions in the box that shows
 * it. A screen position becomes a line and column through Place, then a spoken offset through
 * SpokenAt; PlaceAt and Position lead back. The box's own caret is the only caret kept, so the
 * spoken one is worked out anew on each call. SetLines comes first: it drops the spoken form and
 * the last match, and the next question through Speech fetches the form for the new lines.
 */
#include "helpspeaker.h"

#include <QKeyEvent>
#include <QTextBlock>

#include <algorithm>

#include "ansi.h"
#include "cp1251.h"

namespace {

std::string ToAnsi(const QString& s) {
  std::string out;
  out.reserve(static_cast<std::size_t>(s.size()));
  for (QChar c : s) {
    const int b = veliron::ToCp1251(c.unicode());
    // One byte for each UTF-16 unit, '?' included, so a column counted in these bytes is also a
    // column in the box's line.
    out += static_cast<char>(b < 0 ? '?' : b);
  }
  return out;
}

}  // namespace

THelpSpeaker::THelpSpeaker(QPlainTextEdit* memo) : QObject(memo), memo_(memo) { memo->installEventFilter(this); }

THelpSpeaker* THelpSpeaker::Of(QObject* memo) {
  return qobject_cast<QPlainTextEdit*>(memo) ? memo->findChild<THelpSpeaker*>(QString(), Qt::FindDirectChildrenOnly)
                                             : nullptr;
}

void THelpSpeaker::SetLines(const QStringList& lines) {
  shown_ = lines;
  speech_.reset();
  last_.reset();
  memo_->setPlainText(lines.join(u'\n'));
}

// The help is one text, shown by a new window each time: its spoken form is made once.
std::shared_ptr<const THelpSpeaker::TSpeech> THelpSpeaker::SpeechOf(const QStringList& lines) {
  // Holds just the latest form; a speaker still showing other lines keeps its own alive through
  // speech_.
  static std::shared_ptr<const TSpeech> last;
  if (!last || last->shown != lines) {
    auto s = std::make_shared<TSpeech>();
    s->shown = lines;
    for (const QString& l : lines) s->lines.push_back(ToAnsi(l));
    s->speech = veliron::SpeakHelp(s->lines);
    s->text = FromAnsi(s->speech.text);
    last = std::move(s);
  }
  return last;
}

void THelpSpeaker::Prepare(const QStringList& lines) { SpeechOf(lines); }

const THelpSpeaker::TSpeech& THelpSpeaker::Speech() const {
  if (!speech_) speech_ = SpeechOf(shown_);
  return *speech_;
}

const QString& THelpSpeaker::SpokenText() const { return Speech().text; }

int THelpSpeaker::Position(veliron::THelpPlace place) const {
  const QTextBlock block = memo_->document()->findBlockByNumber(static_cast<int>(place.line));
  if (!block.isValid()) return 0;
  // A block's length counts its closing separator, so a column past the end stops after the last
  // character: with 5 characters the length is 6 and column 9 becomes 5.
  return block.position() + std::min(static_cast<int>(place.column), block.length() - 1);
}

veliron::THelpPlace THelpSpeaker::Place(int position) const {
  const QTextBlock block = memo_->document()->findBlock(position);
  return {static_cast<std::size_t>(std::max(0, block.blockNumber())),
          static_cast<std::size_t>(std::max(0, position - block.position()))};
}

int THelpSpeaker::SpokenCaret() const {
  return static_cast<int>(Speech().speech.SpokenAt(Place(memo_->textCursor().position())));
}

void THelpSpeaker::SetSpokenCaret(int offset) {
  QTextCursor c = memo_->textCursor();
  // A negative offset cast to size_t would turn huge, so it is raised to 0 first.
  c.setPosition(Position(Speech().speech.PlaceAt(static_cast<std::size_t>(std::max(0, offset)))));
  memo_->setTextCursor(c);
  memo_->ensureCursorVisible();
}

QRect THelpSpeaker::SpokenRect(int offset) const {
  QTextCursor c(memo_->document());
  c.setPosition(Position(Speech().speech.PlaceAt(static_cast<std::size_t>(std::max(0, offset)))));
  const QRect r = memo_->cursorRect(c);
  return QRect(memo_->viewport()->mapToGlobal(r.topLeft()), QSize(memo_->fontMetrics().averageCharWidth(), r.height()));
}

int THelpSpeaker::SpokenAtPoint(const QPoint& global) const {
  const QTextCursor c = memo_->cursorForPosition(memo_->viewport()->mapFromGlobal(global));
  return static_cast<int>(Speech().speech.SpokenAt(Place(c.position())));
}

QString THelpSpeaker::FindNext(const QString& query) {
  const TSpeech& s = Speech();
  std::optional<std::size_t> after;
  const QTextCursor now = memo_->textCursor();
  // With the caret still at the last match, the search resumes from that match's own spoken
  // offset, as the way back from the screen may give another. At position 0 with no such match,
  // `after` stays empty.
  if (last_ && now.position() == Position(last_->from)) after = last_->spoken;
  else if (now.position() > 0) after = static_cast<std::size_t>(SpokenCaret());
  last_ = veliron::FindInHelp(s.speech, s.lines, ToAnsi(query), after);
  if (!last_) return {};
  // The caret at the match's start, where its spoken line is read from.
  QTextCursor c(memo_->document());
  // The anchor goes to the match's end and the caret back to its start, which is where the next
  // call looks for it.
  c.setPosition(Position(last_->to));
  c.setPosition(Position(last_->from), QTextCursor::KeepAnchor);
  memo_->setTextCursor(c);
  memo_->ensureCursorVisible();
  const auto [first, end] = s.speech.LineAround(last_->spoken);
  return s.text.mid(static_cast<qsizetype>(first), static_cast<qsizetype>(end - first));
}

// What a reader says is a spoken line, which may stand for many display lines or
// share one with others: while one listens, the arrows go from one to the next,
// on screen as well.
bool THelpSpeaker::eventFilter(QObject* watched, QEvent* event) {
  if (watched != memo_ || event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool up = key->key() == Qt::Key_Up, down = key->key() == Qt::Key_Down;
  if (!(up || down) || key->modifiers() != Qt::NoModifier || !Listening()) return false;
  const veliron::THelpSpeech& speech = Speech().speech;
  const auto [first, end] = speech.LineAround(static_cast<std::size_t>(SpokenCaret()));
  // `end` is the line's break, so `end + 1` starts the next line; likewise `first - 1` is the
  // break that closes the line before. In "ab\ncd", Down from 0 has `end` 2 and goes to 3.
  if (down && end < speech.text.size()) SetSpokenCaret(static_cast<int>(end + 1));
  if (up && first > 0) SetSpokenCaret(static_cast<int>(speech.LineAround(first - 1).first));
  // Taken even on the first or last spoken line, where the caret stays, or the box would move it
  // by a display line.
  return true;
}
