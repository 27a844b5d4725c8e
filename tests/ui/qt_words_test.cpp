// Qt's own words are Russian on every road that asks for one, and no road hangs:
// a word asked from inside another translation must not wait for itself.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>
#include <QTranslator>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "Unit1.h"
#include "Unit2.h"
#include "drive_windows.h"
#include "errorbox.h"
#include "fakes.h"

namespace {

// A hang is the fault here, so it ends the process with the road's name rather than
// leaving the run to its time-out.
class Deadline {
 public:
  explicit Deadline(const char* road)
      : road_(road), watch_([this] {
          std::unique_lock lock(mutex_);
          if (!done_cv_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; })) {
            std::fprintf(stderr, "hung: %s\n", road_);
            std::_Exit(1);
          }
        }) {}
  ~Deadline() {
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_one();
    watch_.join();
  }

 private:
  const char* road_;
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread watch_;
};

// Asks Qt for another word while it is answering one, as Qt itself does when a
// translator's file fails to open and the error's text is looked up.
class Nesting : public QTranslator {
  Q_OBJECT

 public:
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    if (inside_) return {};
    inside_ = true;
    nested_ = QCoreApplication::translate("QWidgetTextControl", "Select All");
    inside_ = false;
    return QTranslator::translate(context, source, disambiguation, n);
  }
  mutable QString nested_;

 private:
  mutable bool inside_ = false;
};

struct Road {
  const char* name;
  std::function<QString()> ask;
  const char* expected;
};

TEST(QtWords, EveryRoadAnswersInRussian) {
  const Road roads[] = {
      {"a word asked inside another",
       [] {
         Nesting nesting;
         QCoreApplication::installTranslator(&nesting);
         const QString outer = QCoreApplication::translate("QWidgetTextControl", "&Copy");
         QCoreApplication::removeTranslator(&nesting);
         return outer + u'|' + nesting.nested_;
       },
       "&Копировать|Выделить всё"},
      {"the error box",
       [] {
         const auto box = veliron::testing::AnswerMessageBox([] { ShowException(QStringLiteral("сбой")); });
         return box ? box->text : QString();
       },
       "сбой."},
      {"the help text's context menu",
       [] {
         TForm2 help;
         const std::unique_ptr<QMenu> menu(help.Memo1->createStandardContextMenu());
         QStringList texts;
         for (QAction* action : menu->actions()) texts << action->text();
         return texts.join(u'|');
       },
       "&Копировать"},
      {"a screen reader's action names at start-up",
       [] {
         QAccessible::setActive(true);
         veliron::testing::FakePlatform platform;
         TForm1 form(platform);
         form.show();
         static_cast<void>(QTest::qWaitForWindowExposed(&form));
         QAccessibleInterface* button = QAccessible::queryAccessibleInterface(form.Button1);
         QAccessibleActionInterface* actions = button ? button->actionInterface() : nullptr;
         const QString press =
             actions ? actions->localizedActionName(QAccessibleActionInterface::pressAction()) : QString();
         QAccessible::setActive(false);
         return press;
       },
       "Нажать"},
  };
  for (const Road& road : roads) {
    const Deadline deadline(road.name);
    EXPECT_TRUE(road.ask().contains(QString::fromUtf8(road.expected))) << road.name;
  }
}

}  // namespace

#include "qt_words_test.moc"
