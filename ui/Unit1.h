#pragma once
// The main window: the coins, the hexagram's lines, the instructions and the
// reading, and three buttons. Its handlers hand every decision to the core.

#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

#include "divination.h"
#include "jpeg.h"
#include "view.h"

// A picture box: one shared picture, scaled to the box when Stretch is on.
class TImage : public QWidget {
  Q_OBJECT

 public:
  TImage(QWidget* parent, std::shared_ptr<TJPEGImage> picture, bool stretch);
  const std::shared_ptr<TJPEGImage>& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<TJPEGImage> picture_;
  bool stretch_;
};

// A button that Space and Enter both press when it has the focus.
class TButton : public QPushButton {
 public:
  TButton(QWidget* parent, const QString& caption);
  std::int32_t Tag = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// An opaque label that sizes itself to its text and breaks lines only at the text's own breaks.
class TLabel : public QLabel {
 public:
  TLabel(QWidget* parent, const QString& caption, const QFont& font, const QColor& color);
  void SetCaption(const QString& caption);
  QSize TextSize(const QString& caption);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QHash<QString, QSize> sizes_;
};

class TForm1 : public QWidget, public veliron::TDivinationView {
 public:
  explicit TForm1(veliron::TPlatform& platform, const TPictures& pictures = TPictures::Builtin(),
                  QWidget* parent = nullptr);
  ~TForm1() override;

  // Fields, in the order the window declares them.
  TImage* Image1;
  TImage* Image2;
  TImage* Image3;
  TButton* Button1;
  TButton* Button2;
  TImage* Image4;
  TImage* Image5;
  TImage* Image6;
  TImage* Image7;
  TImage* Image8;
  TImage* Image9;
  TImage* Image10;
  TImage* Image11;
  TImage* Image12;
  TImage* Image13;
  TImage* Image14;
  TImage* Image15;
  TImage* Image16;
  TImage* Image17;
  TImage* Image18;
  TButton* Button3;
  TLabel* Label7;
  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label3;
  TLabel* Label4;

  void Button2Click();
  void FormActivate();
  void Button1Click();
  void Button3Click();

  // The toss count.
  std::int32_t Tag = 0;

  // Where the controls live; scrolls when the window is smaller than they need.
  QWidget* ClientArea() const { return client_; }
  const veliron::TDivination& Divination() const { return divination_; }

  void SetShown(veliron::TViewControl control, bool shown) override;
  void SetCaptionText(veliron::TViewControl control, std::string_view text) override;
  std::int32_t GetTag(veliron::TViewControl control) override;
  void SetTag(veliron::TViewControl control, std::int32_t value) override;

  QWidget* Control(veliron::TViewControl control) const;

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void NameControls();
  void DescribeControls();
  template <typename Handler>
  void Batched(Handler&& handler);
  void MeasureCaptions(int k);

  QScrollArea* scroll_;
  QWidget* client_;
  veliron::TDivination divination_;
  bool batching_ = false;
  std::array<std::optional<bool>, static_cast<std::size_t>(veliron::TViewControl::Label7) + 1> wishes_{};
};

// Decodes the core's Windows-1251 text; its carriage returns become line breaks.
QString FromAnsi(std::string_view text);

extern TForm1* Form1;
