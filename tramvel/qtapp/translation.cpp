#include "tramvel/qtapp/translation.h"

#include <QApplication>

#include "tramvel/i18n/library.h"
#include "tramvel/i18n/locale.h"

namespace tramvel::qt {

namespace {

// Qt mirrors what it lays out itself (menus, dialogs, message boxes) and the host mirrors the
// places of the controls; only a language written right to left turns it on, so that -reverse
// keeps its effect for a left-to-right one.
void layOutFor(const std::string& language) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) && i18n::rightToLeft(language))
    QApplication::setLayoutDirection(Qt::RightToLeft);
}

}  // namespace

std::string showInLanguage(Host& host, const std::filesystem::path& formFile,
                           std::optional<std::string_view> locale,
                           std::vector<std::string>* problems) {
  std::vector<std::string> languages = i18n::userLanguages(i18n::processEnvironment(), locale);
  i18n::setUiTranslator(i18n::libraryTranslator(languages));
  host.libraryText = [](std::string_view text) { return i18n::tr(text); };
  i18n::Translator t = i18n::translatorFor(formFile, languages, problems);
  std::string language = t.language();
  if (t.empty()) {
    host.displayText = nullptr;
    return language;
  }
  host.displayText = [t = std::move(t)](std::string_view text) { return t(text); };
  layOutFor(language);
  return language;
}

std::string showLibraryInLanguage(Host& host, std::optional<std::string_view> locale) {
  std::vector<std::string> languages = i18n::userLanguages(i18n::processEnvironment(), locale);
  i18n::Translator t = i18n::libraryTranslator(languages);
  std::string language = t.language();
  i18n::setUiTranslator(std::move(t));
  host.libraryText = [](std::string_view text) { return i18n::tr(text); };
  host.displayText = nullptr;
  layOutFor(language);
  return language;
}

}  // namespace tramvel::qt
