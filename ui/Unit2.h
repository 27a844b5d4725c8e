#pragma once
// The help window: the long help text, read-only, and a button to close it.

#include <QDialog>
#include <QLineEdit>
#include <QPointer>

#include "button.h"
#include "helpspeaker.h"

class TAnnouncer;

class TForm2 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm2(QWidget* parent = nullptr);

  QPlainTextEdit* Memo1 = nullptr;
  THelpSpeaker* Speaker1 = nullptr;
  TButton* Button1 = nullptr;
  // Hidden until Ctrl+F.
  QLineEdit* Find1 = nullptr;

  void Button1Click();
  void FindOpen();
  void FindNext();
  void FindClose();
  // Shown with every other window of the program disabled, until closed.
  int ShowModal();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOut();
  TAnnouncer* announcer_ = nullptr;
};

// The most recent help window; clears itself when that window is destroyed.
extern QPointer<TForm2> Form2;
