#pragma once
// The main window: the coins, the hexagram's lines, the instructions and the
// reading, and three buttons. Its handlers hand every decision to the core.

#include <QAction>
#include <QScrollArea>
#include <QWidget>

#include <array>
#include <optional>
#include <string>

#include "accessibility.h"
#include "button.h"
#include "divination.h"
#include "image.h"
#include "jpeg.h"
#include "label.h"
#include "view.h"

class TForm1 : public QWidget, public veliron::TDivinationView {
  Q_OBJECT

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
  // Puts what the window shows on the clipboard as prose: the instructions, the reading,
  // or the lines drawn so far; a screen reader is told.
  void Copy();
  // Says again what the window shows: the lines drawn so far and the last coins, or the text in front.
  void Repeat();

  // The toss count.
  std::int32_t Tag = 0;

  // Where the controls live; scrolls when the window is smaller than they need.
  QWidget* ClientArea() const { return client_; }
  const veliron::TDivination& Divination() const { return divination_; }

  void SetShown(veliron::TViewControl control, bool shown) override;
  void SetCaptionText(veliron::TViewControl control, std::string_view text) override;
  std::int32_t GetTag(veliron::TViewControl control) override;
  void SetTag(veliron::TViewControl control, std::int32_t value) override;

  QWidget* Control(veliron::TViewControl control) const { return controls_[static_cast<std::size_t>(control)]; }

 protected:
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddKeys();
  TLabel* FrontText() const;
  QString ShownText(bool coins);
  void NameControls();
  void IndexControls();
  template <typename Handler>
  void Batched(Handler&& handler);
  void Apply(veliron::TViewControl control, bool shown);

  QScrollArea* scroll_;
  QWidget* client_;
  veliron::TDivination divination_;
  static constexpr std::size_t kControlCount = static_cast<std::size_t>(veliron::TViewControl::Label7) + 1;
  std::array<QWidget*, kControlCount> controls_{};
  bool batching_ = false;
  std::array<std::optional<bool>, kControlCount> wishes_{};
  bool reading_behind_ = true;                       // Label7 shown as the core sees it, behind the instructions or not
  std::array<std::string, kControlCount> captions_;  // as the core gave them
  // the reading last given to Label7, as the core laid it out
  const std::string& Reading() const { return captions_[static_cast<std::size_t>(veliron::TViewControl::Label7)]; }
  TAnnouncer* announcer_;
  QAction* copy_ = nullptr;
};

extern TForm1* Form1;
