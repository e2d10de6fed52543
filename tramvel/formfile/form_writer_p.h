//
//  W A R N I N G
//  -------------
//
// This file is not part of the Tramvel API. It is an implementation detail of its folder and
// may change from version to version without notice, or even be removed.
//
// We mean it.
//

#pragma once
/// A form file's text, written as a form is walked: the header, each control's entry with its
/// settings, content nested inside its container's entry. A save from a document and a save
/// straight from a host's form both write through it, so that their bytes are the same.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include "tramvel/formfile/file_layer.h"
#include "tramvel/formfile/flat_index_p.h"
#include "tramvel/formfile/json_writer_p.h"
#include "tramvel/formfile/property_bag.h"
#include "tramvel/host/variant.h"

namespace tramvel::formfile {

/// Whether a form file takes s as the name of a form or a control.
bool isIdentifier(std::string_view s);

/// Why a text has no JSON form, without the library's exception tag.
std::string notUtf8(const Json::exception& e);

/// The text write(text) makes; a text that is not UTF-8 fails as SaveError.
std::string writtenText(const std::function<void(std::string&)>& write);

/// Puts the text make() gives at path, atomically: a failure leaves the old file, and its
/// SaveError names the path.
void saveTextTo(const std::filesystem::path& path, FileLayer& files,
                const std::function<std::string()>& make);

/// Refuses what the reader refuses outside the values, before anything is written. Throws
/// SaveError.
class WritableCheck {
 public:
  /// The form, which is to hold that many controls.
  WritableCheck(std::string_view name, float width, float height, size_t controls);
  /// A control's name as the check takes it: with its hash and whether it is a name, found
  /// while the caller has the name at hand.
  struct Name {
    std::string_view text;
    size_t hash = 0;
    bool identifier = false;
    Name() = default;
    explicit Name(std::string_view s)
        : text(s), hash(std::hash<std::string_view>{}(s)), identifier(isIdentifier(s)) {}
    bool operator==(const Name& o) const noexcept { return hash == o.hash && text == o.text; }
    struct Hash {
      size_t operator()(const Name& n) const noexcept { return n.hash; }
    };
  };
  /// Each control in turn; the names it is given must outlive the check.
  void control(std::string_view name, float left, float top, float width, float height) {
    control(Name(name), left, top, width, height);
  }
  /// The same; the text of a name is read again only when another has the same hash.
  void control(const Name& name, float left, float top, float width, float height);

 private:
  FlatIndex<Name, Name::Hash> names_;
  size_t count_ = 0;
};

/// Writes the text; each step throws SaveError naming what cannot be saved (a text that is
/// not UTF-8 may fail as Json::exception, for the caller to name).
class FormText {
 public:
  /// Room is reserved for about that many controls.
  FormText(std::string& text, size_t controls);

  /// Opens the document and writes all that comes before its controls.
  void head(std::string_view name, const std::string& caption, float width, float height,
            std::string_view code);
  /// Opens a list of controls: the form's (level 0), or a container's, one level deeper.
  void beginControls(std::string_view container, int level);
  void endControls() { w_.endArray(); }
  void beginControl(std::string_view progId, std::string_view name, float left, float top,
                    float width, float height);
  /// Closes a control's entry; a text past the most a form file holds stops the save here.
  void endControl();
  void beginProperties();
  void endProperties() { w_.endObject(); }
  /// One setting of the control named control: kept, when given, is written in place of the
  /// value (a picture reference as it was read). valueAt, when given, is told where the
  /// value's text starts.
  void setting(std::string_view control, std::string_view name, const host::Variant& value,
               const Json* kept = nullptr, size_t* valueAt = nullptr);
  /// Every entry of a bag. A name written twice keeps its first place and its last value, as
  /// in a JSON object filled by key.
  void settings(std::string_view control, const PropertyBag& bag);
  /// Closes the document: the text is complete.
  void end();

  JsonWriter& writer() { return w_; }

 private:
  void twips(std::string_view key, float v);

  JsonWriter w_;
};

}  // namespace tramvel::formfile
