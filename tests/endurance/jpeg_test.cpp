// Corrupt, truncated and empty pictures: an error box each, and the program goes on.
#include <gtest/gtest.h>
#include <jerror.h>
#include <jpeglib.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <algorithm>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "Unit1.h"
#include "drive_windows.h"
#include "fakes.h"
#include "jpeg.h"

namespace veliron {
namespace {

enum Picture { kTails, kHeads, kSolid, kBroken, kPictureCount };
constexpr const char* kPictureNames[] = {"tails", "heads", "solid", "broken"};
// The built-in pictures all end their header here, where the scan data starts.
constexpr qsizetype kScanStart = 623;

QByteArray Original(Picture p) {
  QFile f(QStringLiteral(":/pictures/%1.jpg").arg(QLatin1String(kPictureNames[p])));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray RandomBytes(std::mt19937& rng, qsizetype n) {
  QByteArray out(n, '\0');
  for (auto& c : out) c = static_cast<char>(rng() & 0xFF);
  return out;
}

QByteArray Flipped(QByteArray data, qsizetype at) {
  data[at] = static_cast<char>(data[at] ^ 0xFF);
  return data;
}

// The decoder's code for this data, or 0 when it decodes.
int DecodeError(const QByteArray& data) {
  try {
    return DecodeJpeg(data).isNull() ? -1 : 0;
  } catch (const EJPEGError& e) {
    return e.code();
  }
}

struct Corruption {
  std::string name;
  std::function<QByteArray(const QByteArray&)> make;
  int code = 0;  // the decoder's message code where the damage decides it, else 0
};

// The frame header claims a picture of 20000 x 20000.
QByteArray VastClaim(const QByteArray& data) {
  QByteArray out = data;
  const qsizetype sof = out.indexOf(QByteArray("\xFF\xC0", 2));
  if (sof < 0) return {};
  for (qsizetype at : {sof + 5, sof + 7}) {  // height, then width
    out[at] = static_cast<char>(20000 >> 8);
    out[at + 1] = static_cast<char>(20000 & 0xFF);
  }
  return out;
}

std::vector<Corruption> Corruptions() {
  std::vector<Corruption> out = {
      {"empty", [](const QByteArray&) { return QByteArray(); }, JERR_INPUT_EMPTY},
      {"not_a_picture", [](const QByteArray&) { return QByteArray("not a picture at all"); }, JERR_NO_SOI},
      {"vast_claimed_size", VastClaim, JERR_IMAGE_TOO_BIG},
      {"start_marker_then_random",
       [](const QByteArray&) {
         std::mt19937 rng(11);
         return QByteArray("\xFF\xD8", 2) + RandomBytes(rng, 900);
       }},
      {"header_then_random_scan",
       [](const QByteArray& d) {
         std::mt19937 rng(12);
         return d.left(kScanStart) + RandomBytes(rng, d.size() - kScanStart);
       }},
  };
  for (unsigned seed : {1u, 2u, 3u})
    out.push_back({"random_" + std::to_string(seed), [seed](const QByteArray&) {
                     std::mt19937 rng(seed);
                     return RandomBytes(rng, 64 + static_cast<qsizetype>(rng() % 4000));
                   }});
  // Into the markers, the tables, the frame and scan headers, the scan data, the end marker.
  for (qsizetype at : {1, 2, 3, 20, 90, 160, 200, 400, 615, 623})
    out.push_back({"truncated_at_" + std::to_string(at), [at](const QByteArray& d) { return d.left(at); }});
  out.push_back(
      {"truncated_mid_scan", [](const QByteArray& d) { return d.left((kScanStart + d.size()) / 2); }, JWRN_JPEG_EOF});
  out.push_back({"truncated_before_end_marker", [](const QByteArray& d) { return d.left(d.size() - 2); }});
  out.push_back({"truncated_inside_end_marker", [](const QByteArray& d) { return d.left(d.size() - 1); }});
  // The start marker, the markers of the first tables, the frame header's marker, precision,
  // component count, and the scan header's marker and component count.
  for (qsizetype at : {0, 1, 2, 20, 159, 162, 167, 610, 613})
    out.push_back({"flipped_byte_" + std::to_string(at), [at](const QByteArray& d) { return Flipped(d, at); }});
  return out;
}

// Presses that between them draw every picture: tails, heads and a solid line, then a broken one.
void PressDrawingEveryPicture(TForm1& form, testing::FakePlatform& platform) {
  for (const auto seed : {testing::SeedFor(0, 1, 1), testing::SeedFor(0, 0, 1)}) {
    platform.counter = seed;
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    form.repaint();
  }
}

// The cases are listed before the application exists, so the pictures are read only when each runs.
struct WindowCase {
  std::string name;
  std::vector<std::pair<Picture, Corruption>> bad;
};

std::vector<WindowCase> WindowCases() {
  std::vector<WindowCase> out;
  for (const auto& c : Corruptions())
    for (int p = 0; p < kPictureCount; ++p) out.push_back({c.name + "_" + kPictureNames[p], {{Picture(p), c}}});
  WindowCase all{"all_four_empty", {}};
  for (int p = 0; p < kPictureCount; ++p) all.bad.emplace_back(Picture(p), Corruptions().front());
  out.push_back(all);
  return out;
}

// Keeps the test names short and the same from run to run.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class CorruptPicture : public ::testing::TestWithParam<WindowCase> {};

TEST_P(CorruptPicture, ErrorBoxOncePerPictureAndTheProgramGoesOn) {
  TPictures pictures = TPictures::Builtin();
  std::shared_ptr<TJPEGImage>* slot[] = {&pictures.tails, &pictures.heads, &pictures.solid, &pictures.broken};
  std::vector<std::string> expected;
  for (const auto& [p, corruption] : GetParam().bad) {
    const QByteArray good = Original(p);
    ASSERT_GT(good.size(), kScanStart) << kPictureNames[p];
    const QByteArray data = corruption.make(good);
    const int code = DecodeError(data);
    ASSERT_GT(code, 0) << "the fixture decodes; it shows nothing";
    if (corruption.code) {
      EXPECT_EQ(code, corruption.code) << kPictureNames[p];
    }
    expected.push_back("JPEG error #" + std::to_string(code) + ".");
    *slot[p] = std::make_shared<TJPEGImage>(data);
  }
  testing::FakePlatform platform;
  TForm1 form(platform, pictures);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  testing::BoxAnswerer boxes;
  PressDrawingEveryPicture(form, platform);
  boxes.WaitFor(expected.size());
  // the program goes on, and a picture that failed stays quiet
  PressDrawingEveryPicture(form, platform);
  boxes.WaitFor(expected.size());
  std::vector<std::string> texts;
  for (const auto& box : boxes.seen) {
    texts.push_back(box.text.toStdString());
    EXPECT_EQ(box.title, "Велирон");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
  }
  std::sort(expected.begin(), expected.end());
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(form.Tag, 4);
  EXPECT_FALSE(form.Image8->isHidden() && form.Image11->isHidden()) << "the fourth press drew no line";
}

INSTANTIATE_TEST_SUITE_P(Windows, CorruptPicture, ::testing::ValuesIn(WindowCases()),
                         [](const auto& param_info) { return param_info.param.name; });

// The decoder alone, over far more corruptions than windows could show in time.
TEST(CorruptPictureData, EveryPrefixEveryHeaderFlipAndRandomData) {
  long refused = 0, decoded = 0;
  std::mt19937 rng(2024);
  for (int p = 0; p < kPictureCount; ++p) {
    const QByteArray good = Original(Picture(p));
    ASSERT_GT(good.size(), kScanStart) << kPictureNames[p];
    ASSERT_EQ(DecodeError(good), 0) << kPictureNames[p];
    const auto refusal = [&](const QByteArray& data, const std::string& what, bool must_refuse) {
      try {
        const QImage image = DecodeJpeg(data);
        EXPECT_FALSE(must_refuse) << what;
        EXPECT_FALSE(image.isNull()) << what;
        ++decoded;
      } catch (const EJPEGError& e) {
        EXPECT_GT(e.code(), 0) << what;
        EXPECT_EQ(std::string(e.what()), "JPEG error #" + std::to_string(e.code())) << what;
        ++refused;
      }
    };
    const std::string name = kPictureNames[p];
    for (qsizetype n = 0; n < good.size(); ++n) refusal(good.left(n), name + " cut to " + std::to_string(n), true);
    for (qsizetype at = 0; at < kScanStart; ++at)
      for (char mask : {'\x01', '\x80', '\xFF'}) {
        QByteArray d = good;
        d[at] = static_cast<char>(d[at] ^ mask);
        refusal(d, name + " byte " + std::to_string(at) + " changed", false);
      }
    for (int k = 0; k < 200; ++k) {
      QByteArray d = good;
      for (int flips = 1 + static_cast<int>(rng() % 8); flips > 0; --flips)
        d[static_cast<qsizetype>(rng() % static_cast<unsigned>(d.size()))] = static_cast<char>(rng());
      refusal(d, name + " random changes " + std::to_string(k), false);
      refusal(RandomBytes(rng, static_cast<qsizetype>(rng() % 5000)), "random bytes " + std::to_string(k), false);
    }
  }
  std::cout << "decoder: refused " << refused << ", decoded " << decoded << "\n";
}

}  // namespace
}  // namespace veliron
