#pragma once
/// The host runtime's component services: the class registry (classes by GUID and by ProgID,
/// type libraries), class objects that create instances, and the server behind a library
/// file's four entry points, with its unload reporting.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tramvel/host/automation.h"
#include "tramvel/host/dispatch.h"
#include "tramvel/host/property_page.h"
#include "tramvel/host/typelib.h"

namespace tramvel::host {

class FormHost;
struct ControlClass;

/// Status codes of the entry points and the module server.
namespace status {
inline constexpr int32_t Ok = 0;
inline constexpr int32_t False = 1;  ///< done, with nothing to do; or: still in use
inline constexpr int32_t InvalidArgument = -1;
inline constexpr int32_t ClassNotAvailable = -2;
inline constexpr int32_t NoInterface = -3;
inline constexpr int32_t Failed = -4;
}  // namespace status

/// The interface ID for which a library hands out its class objects.
inline constexpr std::string_view kClassObjectIid = "{071B27E5-7DFB-4804-96D2-7A6F9E66DECB}";

/// Whether the text is a GUID in registry form, "{8-4-4-4-12}" hexadecimal digits of either case.
bool isGuidText(std::string_view text) noexcept;

/// A class as the registry records it: copies, so that an entry outlives the library file.
struct ClassRegistration {
  std::string clsid;
  std::string progId;  ///< "Tramvel.WizardPane"
  std::string name;    ///< "WizardPane"
  std::string description;
  ClassKind kind = ClassKind::Control;
  int32_t helpContext = 0;
  std::string module;                  ///< the library file that serves the class
  std::string typeLibrary;             ///< its type library's GUID
  std::string version;                 ///< "6.2"
  std::string defaultInterface;        ///< interface GUID
  std::string defaultSource;           ///< event interface GUID; empty for a class without events
  std::vector<uint8_t> toolboxBitmap;  ///< a BMP file; empty for a class with none
};

struct TypeLibraryRegistration {
  std::string libid;
  std::string name;
  std::string description;
  std::string helpFile;
  uint32_t locale = 0;
  uint16_t majorVersion = 0;
  uint16_t minorVersion = 0;
  std::string module;
};

/// The host runtime's registry, in memory. Registering a GUID again replaces its entry; a
/// ProgID names the class registered for it last. Lookups are case-insensitive. The methods
/// are virtual so that a library file, which carries its own copy of this code, writes into
/// the caller's registry through the caller's code.
class ClassRegistry {
 public:
  virtual ~ClassRegistry() = default;
  /// Error 5 for a CLSID that is not GUID text.
  virtual void RegisterClass(ClassRegistration entry);
  /// Whether an entry was there to remove.
  virtual bool UnregisterClass(std::string_view clsid);
  /// Error 5 for a library GUID that is not GUID text.
  virtual void RegisterTypeLibrary(TypeLibraryRegistration entry);
  virtual bool UnregisterTypeLibrary(std::string_view libid);
  /// The class of that CLSID or ProgID, or null.
  virtual const ClassRegistration* FindClass(std::string_view clsidOrProgId) const;
  virtual const TypeLibraryRegistration* FindTypeLibrary(std::string_view libid) const;
  virtual std::vector<ClassRegistration> Classes() const { return classes_; }
  virtual std::vector<TypeLibraryRegistration> TypeLibraries() const { return libraries_; }

 private:
  std::vector<ClassRegistration> classes_;
  std::vector<TypeLibraryRegistration> libraries_;
};

/// A class object: creates instances of one class. Handed out counted (AddRef); whoever got
/// it calls Release when done. Errors of CreateInstance are host::Errors.
class ClassObject {
 public:
  virtual const ClassInfo& Class() const = 0;
  /// A new instance. A control is created on the given form at the end of its order, named
  /// `name` or, when that is empty, the class name with the lowest free number
  /// ("WizardPane1"); the form owns it. Without a form, a control gets a run-time form of its
  /// own that lives as long as the returned reference (error 398 when the server has no form
  /// provider). A property page ignores the form.
  virtual std::shared_ptr<Dispatch> CreateInstance(FormHost* form, std::string_view name = {}) = 0;
  /// A property page class's page on the designer's page site; error 5 for any other class.
  virtual std::shared_ptr<PropertyPage> CreatePage(std::shared_ptr<PageSite> site) = 0;
  /// Keeps the library loaded while true, whether or not instances live.
  virtual void LockServer(bool lock) = 0;
  virtual void AddRef() = 0;
  virtual void Release() = 0;

 protected:
  ~ClassObject() = default;
};

/// Creates an instance of a class that is not a control (a property page).
using InstanceFactory = std::function<std::shared_ptr<Dispatch>(FormHost* form)>;

/// One class that a library file serves.
struct ServedClass {
  const ClassInfo* info;
  /// Controls: how the form creates one. Null for other classes.
  const ControlClass* control;
  /// Property pages: how a designer's page site gets one. Null for other classes.
  const PageClass* page;
  /// A BMP file, or empty.
  std::span<const uint8_t> toolboxBitmap;
  /// Other classes: the factory of their dispatch objects; when empty, these have the
  /// standard members only (all that a page's interface has).
  InstanceFactory factory;
};

/// The host runtime's side of a library file: what its entry points hand over to.
class ModuleServer {
 public:
  ModuleServer(const TypeLibraryInfo& library, std::vector<ServedClass> classes);
  ~ModuleServer();
  ModuleServer(const ModuleServer&) = delete;
  ModuleServer& operator=(const ModuleServer&) = delete;

  const TypeLibraryInfo& Library() const noexcept { return library_; }
  /// Sets the factory of a served class that is not a control (its property page, once
  /// built). False when no such class is served.
  bool PlugIn(std::string_view className, InstanceFactory factory);
  /// Where a control created without a form lives: a new run-time form for each instance.
  void SetFormProvider(std::function<std::shared_ptr<FormHost>()> provider);

  /// Records every served class and the type library in the registry; moduleFile is the
  /// library file that serves them.
  int32_t RegisterServer(ClassRegistry* registry, std::string_view moduleFile);
  /// Removes them again: Ok, or False when some of them were not registered.
  int32_t UnregisterServer(ClassRegistry* registry);
  /// A counted ClassObject* for the class, when iid is kClassObjectIid.
  int32_t GetClassObject(const char* clsid, const char* iid, void** out);
  /// Ok when no instance, no class object reference and no lock is alive; False otherwise.
  int32_t CanUnloadNow();

  /// The served class of that CLSID or name, or null.
  const ServedClass* Find(std::string_view clsidOrName) const noexcept;
  /// Instances still alive, class object references, locks.
  size_t LiveInstances();
  int32_t References() const noexcept { return refs_; }
  int32_t Locks() const noexcept { return locks_; }

 private:
  class Factory;
  friend class Factory;
  std::shared_ptr<Dispatch> create(const ServedClass& cls, FormHost* form, std::string_view name);
  std::shared_ptr<PropertyPage> createPage(const ServedClass& cls, std::shared_ptr<PageSite> site);

  const TypeLibraryInfo& library_;
  std::vector<ServedClass> classes_;
  std::vector<std::unique_ptr<Factory>> factories_;
  std::function<std::shared_ptr<FormHost>()> formProvider_;
  std::vector<std::weak_ptr<Object>> instances_;
  std::atomic<int32_t> refs_{0};
  std::atomic<int32_t> locks_{0};
};

}  // namespace tramvel::host
