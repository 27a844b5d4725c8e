// Holds a rendered picture to the reference where Qt is not the reference's own:
// the layouts alike, the pixels alike but for glyph details and scroll bars.
//
//   veliron-shot-compare REFERENCE.png RENDERED.png

#include <QImage>

#include <cstdio>

#include "shots.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: veliron-shot-compare REFERENCE.png RENDERED.png\n");
    return 2;
  }
  const QImage reference(QString::fromLocal8Bit(argv[1]));
  const QImage rendered(QString::fromLocal8Bit(argv[2]));
  if (reference.isNull() || rendered.isNull()) {
    std::fprintf(stderr, "veliron-shot-compare: cannot read %s\n", reference.isNull() ? argv[1] : argv[2]);
    return 2;
  }
  const veliron::shots::TVerdict verdict = veliron::shots::Compare(reference, rendered);
  std::printf("%s: %s\n", verdict.alike ? "alike" : "DIFFERENT", qPrintable(verdict.why));
  return verdict.alike ? 0 : 1;
}
