// A running form in its user's language: shown texts translated, held and saved texts the
// developer's, and a right-to-left language mirroring what is placed without changing a twip.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tramvel/i18n/library.h"
#include "tramvel/qtapp/embed.h"
#include "tramvel/qtapp/load.h"
#include "tramvel/qtapp/translation.h"
#include "tramvel/standard/standard.h"

namespace tramvel {
namespace {

namespace fs = std::filesystem;

class Translation : public ::testing::Test {
 protected:
  void TearDown() override {
    form.reset();
    qt::flushDeletes();
    QApplication::setLayoutDirection(Qt::LeftToRight);
  }
  void open(const char* locale) {
    qt::WizardForm::Options o;
    o.locale = locale;
    form = std::make_unique<qt::WizardForm>(
        qt::WizardForm::open(std::string(TRAMVEL_EXAMPLES) + "/setup.form.json", o));
    form->show();
  }
  QWidget* view(std::string_view name) {
    auto c = form->find<standard::Control>(name);
    return c ? qt::qtWidget(c->view()) : nullptr;
  }
  QPushButton* button(host::CommandButton& b) {
    return qobject_cast<QPushButton*>(qt::qtWidget(b));
  }
  std::string saved() {
    fs::path f = fs::temp_directory_path() / ("tramvel-translation-" + std::to_string(::getpid()));
    fs::create_directories(f);
    qt::saveForm(form->form(), f / "setup.form.json");
    std::ifstream in(f / "setup.form.json");
    std::stringstream s;
    s << in.rdbuf();
    fs::remove_all(f);
    return s.str();
  }
  std::unique_ptr<qt::WizardForm> form;
};

TEST_F(Translation, TheScreenShowsTheLanguageAndTheControlsKeepTheirTexts) {
  open("de");
  WizardControl* w = form->wizard();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(button(w->cmdNext())->text(), "&Weiter >");
  EXPECT_EQ(w->NextButtonCaption(), "&Next >");
  EXPECT_EQ(w->cmdNext().Caption(), "&Next >");
  auto* docs = qobject_cast<QCheckBox*>(view("chkDocs"));
  ASSERT_NE(docs, nullptr);
  EXPECT_EQ(docs->text(), "&Dokumentation");
  EXPECT_EQ(form->find<standard::CheckBox>("chkDocs")->Caption(), "&Documentation");
  // A drop-down list shows its items translated; its Text stays the developer's.
  auto* type = qobject_cast<QComboBox*>(view("cboSetupType"));
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->itemText(0), "Standard");
  EXPECT_EQ(form->find<standard::ComboBox>("cboSetupType")->Text(), "Typical");
  EXPECT_EQ(form->widget()->windowTitle(), "Tramvel-Installation");
}

// What the form's code writes through _() reads in the language the window shows.
TEST_F(Translation, TheFormsCodeWritesItsTextsInTheUsersLanguage) {
  open("de");
  WizardControl* w = form->wizard();
  ASSERT_NE(w, nullptr);
  w->SetCurrentPaneIndex(3);
  EXPECT_EQ(form->find<standard::Label>("lblSummary")->Caption(),
            "Komponenten: Programmdateien, Dokumentation\nInstallationsart: Standard\n"
            "Ordner: /opt/tramvel");
}

// A step that the code refuses says why in a message box titled as the window, in its language.
TEST_F(Translation, ARefusedStepsMessageBoxSpeaksTheUsersLanguage) {
  open("de");
  WizardControl* w = form->wizard();
  ASSERT_NE(w, nullptr);
  w->SetCurrentPaneIndex(2);
  form->find<standard::TextBox>("txtFolder")->SetText("");
  QMetaObject::invokeMethod(button(w->cmdNext()), "click");
  QCoreApplication::processEvents();
  auto* box = form->widget()->findChild<QMessageBox*>("tramvelRefusal");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "Der Ordner darf nicht leer sein");
  EXPECT_EQ(box->windowTitle(), "Tramvel-Installation");
  EXPECT_EQ(w->CurrentPaneIndex(), 2);
  box->close();
}

TEST_F(Translation, ATextWithoutTranslationShowsAsTheFormHasIt) {
  open("xx");
  EXPECT_EQ(button(form->wizard()->cmdNext())->text(), "&Next >");
  form.reset();
  qt::flushDeletes();
  open("C");
  EXPECT_EQ(qobject_cast<QCheckBox*>(view("chkDocs"))->text(), "&Documentation");
}

TEST_F(Translation, SavedFormsAreTheSameBytesInEveryLanguage) {
  open("C");
  std::string plain = saved();
  form.reset();
  qt::flushDeletes();
  for (const char* l : {"de", "fr", "ar"}) {
    open(l);
    EXPECT_EQ(saved(), plain) << l;
    form.reset();
    qt::flushDeletes();
    QApplication::setLayoutDirection(Qt::LeftToRight);
  }
}

TEST_F(Translation, ArabicMirrorsThePlacesButNotTheTwips) {
  open("C");
  WizardControl* w = form->wizard();
  float backLeft = w->cmdBack().Left(), nextLeft = w->cmdNext().Left();
  int backX = qt::qtWidget(w->cmdBack())->x(), nextX = qt::qtWidget(w->cmdNext())->x();
  ASSERT_LT(backX, nextX);
  form.reset();
  qt::flushDeletes();

  open("ar");
  w = form->wizard();
  EXPECT_TRUE(QApplication::isRightToLeft());
  EXPECT_EQ(w->cmdBack().Left(), backLeft);
  EXPECT_EQ(w->cmdNext().Left(), nextLeft);
  QWidget* back = qt::qtWidget(w->cmdBack());
  QWidget* next = qt::qtWidget(w->cmdNext());
  EXPECT_GT(back->x(), next->x());
  // The mirror image within the frame: the same distance from the other edge.
  int frameWidth = back->parentWidget()->width();
  EXPECT_EQ(back->x(), frameWidth - backX - back->width());
  // The arrows turn with the window: Back points right, Next left; the spoken name keeps none.
  EXPECT_TRUE(button(w->cmdBack())->text().contains(QChar('>')));
  EXPECT_TRUE(button(w->cmdNext())->text().contains(QChar('<')));
  EXPECT_FALSE(button(w->cmdBack())->accessibleName().contains(QChar('<')));
}

TEST_F(Translation, TheAboutBoxSpeaksTheLibrarysLanguageAlsoAtDesignTime) {
  // At design time the form shows the developer's texts, the library's own windows the
  // user's language.
  auto host = qt::Host::create();
  qt::showLibraryInLanguage(*host, "fr");
  qt::WizardForm::Options o;
  o.designTime = true;
  o.host = host;
  form = std::make_unique<qt::WizardForm>(
      qt::WizardForm::open(std::string(TRAMVEL_EXAMPLES) + "/setup.form.json", o));
  form->show();
  EXPECT_EQ(button(form->wizard()->cmdNext())->text(), "&Next >");
  QString close;
  host->modalHandler = [&](qt::ModalForm& m) {
    for (auto* b : m.dialog()->findChildren<QPushButton*>()) close = b->text();
    m.Unload();
  };
  form->wizard()->About();
  EXPECT_EQ(close, "Fermer");
  host->modalHandler = nullptr;
  tramvel::i18n::setUiTranslator({});
}

}  // namespace
}  // namespace tramvel
