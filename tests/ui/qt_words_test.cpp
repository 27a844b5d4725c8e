// Qt's Russian words cost start-up nothing: their file is not mapped when the main
// window has painted, and the first menu that needs them maps it and reads Russian.
// A process of its own, so that no other test has asked for a word first.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QTest>

#include <memory>

#include "Unit1.h"
#include "Unit2.h"
#include "fakes.h"

namespace {

bool TranslationsMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return false;
  return maps.readAll().contains("qtbase_ru.qm");
}

TEST(QtWords, OpenAtTheFirstWordAsked) {
  veliron::testing::FakePlatform platform;
  TForm1 form(platform);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QCoreApplication::processEvents();
  EXPECT_FALSE(TranslationsMapped()) << "Qt's translations were opened before any word was needed";

  TForm2 help;
  const std::unique_ptr<QMenu> menu(help.Memo1->createStandardContextMenu());
  QStringList texts;
  for (QAction* action : menu->actions()) texts << action->text();
  EXPECT_TRUE(texts.join(u'|').contains(QStringLiteral("Копировать"))) << texts.join(u'|').toStdString();
  EXPECT_TRUE(TranslationsMapped());
}

}  // namespace
