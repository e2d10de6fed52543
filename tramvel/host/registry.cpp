/*
 * Keeps the class registry in memory and runs the server that creates a library's classes. The
 * registry stores its entries in order of registration, and its lookup by ProgID depends on that
 * order. The server pairs each served class with one class object, which it hands out counted and
 * whose create calls come back to the server's private functions. Live instances, references and
 * locks are tallied in the server, and the unload question is answered from these three. Entry
 * points report status codes, while creation reports failure by raising.
 */
#include "tramvel/host/registry.h"

#include <algorithm>
#include <cstring>

#include "tramvel/host/control.h"
#include "tramvel/host/error.h"
#include "tramvel/host/form_host.h"

namespace tramvel::host {

// The 38 characters are two braces around 36, so the hyphens of 8-4-4-4-12 fall at 9, 14, 19 and
// 24 (1 + 8 = 9, 9 + 1 + 4 = 14, and so on). The size test comes first because front() and back()
// need a non-empty view.
bool isGuidText(std::string_view t) noexcept {
  if (t.size() != 38 || t.front() != '{' || t.back() != '}') return false;
  for (size_t i = 1; i < 37; ++i) {
    char c = t[i];
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

// ---- ClassRegistry ---------------------------------------------------------------------------

void ClassRegistry::RegisterClass(ClassRegistration entry) {
  // Checked before the old entry is removed, so a rejected registration leaves the registry as it
  // was.
  if (!isGuidText(entry.clsid))
    raise(errc::InvalidProcedureCall, {}, "Not a class GUID: " + entry.clsid);
  UnregisterClass(entry.clsid);
  // Appending puts a repeated registration at the end, where FindClass looks first when two
  // classes share a ProgID.
  classes_.push_back(std::move(entry));
}

bool ClassRegistry::UnregisterClass(std::string_view clsid) {
  auto it = std::find_if(classes_.begin(), classes_.end(),
                         [&](const ClassRegistration& c) { return sameName(c.clsid, clsid); });
  if (it == classes_.end()) return false;
  classes_.erase(it);
  return true;
}

void ClassRegistry::RegisterTypeLibrary(TypeLibraryRegistration entry) {
  if (!isGuidText(entry.libid))
    raise(errc::InvalidProcedureCall, {}, "Not a type library GUID: " + entry.libid);
  UnregisterTypeLibrary(entry.libid);
  libraries_.push_back(std::move(entry));
}

bool ClassRegistry::UnregisterTypeLibrary(std::string_view libid) {
  auto it =
      std::find_if(libraries_.begin(), libraries_.end(),
                   [&](const TypeLibraryRegistration& l) { return sameName(l.libid, libid); });
  if (it == libraries_.end()) return false;
  libraries_.erase(it);
  return true;
}

// The result points into classes_ and holds until the next registration or removal. Empty ProgIDs
// are skipped, so an empty key finds nothing.
const ClassRegistration* ClassRegistry::FindClass(std::string_view key) const {
  // The last registration of a ProgID is the one that names it.
  for (auto it = classes_.rbegin(); it != classes_.rend(); ++it)
    if (sameName(it->clsid, key) || (!it->progId.empty() && sameName(it->progId, key))) return &*it;
  return nullptr;
}

const TypeLibraryRegistration* ClassRegistry::FindTypeLibrary(std::string_view libid) const {
  for (const auto& l : libraries_)
    if (sameName(l.libid, libid)) return &l;
  return nullptr;
}

// ---- ModuleServer ------------------------------------------------------------------------------

namespace {

// An instance of a class whose own implementation is not plugged in: the standard members only.
class PlainInstance final : public Dispatch {
 public:
  explicit PlainInstance(const ClassInfo& cls) : cls_(cls) {}
  std::string_view TypeName() const override { return cls_.name; }
  const InterfaceInfo& GetTypeInfo() const override {
    return cls_.dispatch ? *cls_.dispatch : kPlainDispatch;
  }
  Variant Invoke(int32_t, InvokeKind, std::span<Variant>) override { raise(errc::NoSuchMember); }

 private:
  const ClassInfo& cls_;
};

// Counts up from 1 until the name is free: with WizardPane1 and WizardPane3 on the form, the
// result is WizardPane2. Null entries in the list are passed over.
std::string freeName(FormHost& form, std::string_view base) {
  auto controls = form.Controls();
  for (int n = 1;; ++n) {
    std::string name = std::string(base) + std::to_string(n);
    bool taken = std::any_of(controls.begin(), controls.end(),
                             [&](const auto& e) { return e && e->Name() == name; });
    if (!taken) return name;
  }
}

}  // namespace

// Holds references to the server and to one element of its classes_, so it must not be used after
// either is gone. Release lowers a count that the server's class objects share and destroys
// nothing; the server owns the object.
class ModuleServer::Factory final : public ClassObject {
 public:
  Factory(ModuleServer& server, const ServedClass& cls) : server_(server), cls_(cls) {}
  const ClassInfo& Class() const override { return *cls_.info; }
  std::shared_ptr<Dispatch> CreateInstance(FormHost* form, std::string_view name) override {
    return server_.create(cls_, form, name);
  }
  std::shared_ptr<PropertyPage> CreatePage(std::shared_ptr<PageSite> site) override {
    return server_.createPage(cls_, std::move(site));
  }
  // A surplus unlock leaves the count at 0; below that, CanUnloadNow would no longer see zero.
  void LockServer(bool lock) override {
    if (lock) {
      ++server_.locks_;
    } else if (server_.locks_ > 0) {
      --server_.locks_;
    }
  }
  void AddRef() override { ++server_.refs_; }
  void Release() override {
    if (server_.refs_ > 0) --server_.refs_;
  }

 private:
  ModuleServer& server_;
  const ServedClass& cls_;
};

ModuleServer::ModuleServer(const TypeLibraryInfo& library, std::vector<ServedClass> classes)
    : library_(library), classes_(std::move(classes)) {
  // factories_[k] serves classes_[k], which GetClassObject relies on. Each factory refers to the
  // element stored in classes_, so that vector must not grow or shrink afterwards.
  factories_.reserve(classes_.size());
  for (const ServedClass& c : classes_) factories_.push_back(std::make_unique<Factory>(*this, c));
}

// Defaulted here because destroying the factories needs the complete Factory type, which the
// header only declares.
ModuleServer::~ModuleServer() = default;

// Changes the stored class in place, so the class object already built for it uses the new factory
// from its next CreateInstance. An empty factory brings back PlainInstance.
bool ModuleServer::PlugIn(std::string_view className, InstanceFactory factory) {
  for (ServedClass& c : classes_)
    if (!c.control && sameName(c.info->name, className)) {
      c.factory = std::move(factory);
      return true;
    }
  return false;
}

void ModuleServer::SetFormProvider(std::function<std::shared_ptr<FormHost>()> provider) {
  formProvider_ = std::move(provider);
}

const ServedClass* ModuleServer::Find(std::string_view key) const noexcept {
  for (const ServedClass& c : classes_)
    if (sameName(c.info->guid, key) || sameName(c.info->name, key) || sameName(c.info->progId, key))
      return &c;
  return nullptr;
}

std::shared_ptr<Dispatch> ModuleServer::create(const ServedClass& cls, FormHost* form,
                                               std::string_view name) {
  std::shared_ptr<Dispatch> instance;
  if (!cls.control) {
    instance = cls.factory ? cls.factory(form) : std::make_shared<PlainInstance>(*cls.info);
    if (!instance) raise(errc::ObjectRequired);
    // Held weakly: the list lets CanUnloadNow count live instances without keeping them alive.
    instances_.push_back(instance);
    return instance;
  }
  if (form) {
    auto control = form->AddControl(
        *cls.control, name.empty() ? freeName(*form, cls.info->name) : std::string(name));
    instances_.push_back(control);
    return control;
  }
  if (!formProvider_) raise(errc::ClientSiteNotAvailable);
  std::shared_ptr<FormHost> own = formProvider_();
  if (!own) raise(errc::ClientSiteNotAvailable);
  // The form is new for this instance, so number 1 is used without a search.
  std::shared_ptr<UserControl> control = own->AddControl(
      *cls.control, name.empty() ? std::string(cls.info->name) + "1" : std::string(name));
  instances_.push_back(control);
  // The caller's reference owns the form; when it goes, the form lets go of the control.
  UserControl* raw = control.get();
  // This handle has a count of its own and does not delete raw: when its last copy goes, the
  // deleter drops the captured control first and then the form.
  return std::shared_ptr<Dispatch>(raw, [own, control](Dispatch*) mutable {
    control.reset();
    own.reset();
  });
}

std::shared_ptr<PropertyPage> ModuleServer::createPage(const ServedClass& cls,
                                                       std::shared_ptr<PageSite> site) {
  if (!cls.page)
    raise(errc::InvalidProcedureCall, {}, std::string(cls.info->name) + " is no property page");
  if (!site) raise(errc::ClientSiteNotAvailable);
  auto page = cls.page->create(std::move(site));
  instances_.push_back(page);
  return page;
}

size_t ModuleServer::LiveInstances() {
  std::erase_if(instances_, [](const std::weak_ptr<Object>& w) { return w.expired(); });
  return instances_.size();
}

namespace {
// Keeps exceptions from crossing the entry points: whatever f throws becomes status::Failed.
template <class F>
int32_t guarded(F&& f) noexcept {
  try {
    return f();
  } catch (const Error&) {
    return status::Failed;
  } catch (...) {
    return status::Failed;
  }
}
}  // namespace

int32_t ModuleServer::RegisterServer(ClassRegistry* registry, std::string_view moduleFile) {
  if (!registry) return status::InvalidArgument;
  return guarded([&] {
    const std::string version =
        std::to_string(library_.majorVersion) + "." + std::to_string(library_.minorVersion);
    // An error part way through returns Failed and leaves the entries written so far in place.
    registry->RegisterTypeLibrary(TypeLibraryRegistration{
        std::string(library_.guid), std::string(library_.name), std::string(library_.description),
        std::string(library_.helpFile), library_.locale, library_.majorVersion,
        library_.minorVersion, std::string(moduleFile)});
    for (const ServedClass& c : classes_) {
      const ClassInfo& i = *c.info;
      registry->RegisterClass(
          ClassRegistration{std::string(i.guid), std::string(i.progId), std::string(i.name),
                            std::string(i.description), i.kind, i.helpContext,
                            std::string(moduleFile), std::string(library_.guid), version,
                            i.dispatch ? std::string(i.dispatch->guid) : std::string(),
                            i.events ? std::string(i.events->guid) : std::string(),
                            std::vector<uint8_t>(c.toolboxBitmap.begin(), c.toolboxBitmap.end())});
    }
    return status::Ok;
  });
}

int32_t ModuleServer::UnregisterServer(ClassRegistry* registry) {
  if (!registry) return status::InvalidArgument;
  return guarded([&] {
    bool all = true;
    // The call stands left of && so that it runs even after a miss: with the second of three
    // classes absent, the first and third are still removed and the result is False.
    for (const ServedClass& c : classes_) all = registry->UnregisterClass(c.info->guid) && all;
    all = registry->UnregisterTypeLibrary(library_.guid) && all;
    return all ? status::Ok : status::False;
  });
}

int32_t ModuleServer::GetClassObject(const char* clsid, const char* iid, void** out) {
  if (!out) return status::InvalidArgument;
  *out = nullptr;
  if (!clsid || !iid) return status::InvalidArgument;
  std::string_view c(clsid), i(iid);
  if (!isGuidText(c) || !isGuidText(i)) return status::InvalidArgument;
  for (size_t k = 0; k < classes_.size(); ++k) {
    if (!sameName(classes_[k].info->guid, c)) continue;
    if (!sameName(i, kClassObjectIid)) return status::NoInterface;
    // Converted to ClassObject* before it is stored as void*, because the caller has to cast it
    // back to exactly that type.
    ClassObject* obj = factories_[k].get();
    obj->AddRef();
    *out = obj;
    return status::Ok;
  }
  return status::ClassNotAvailable;
}

int32_t ModuleServer::CanUnloadNow() {
  return LiveInstances() == 0 && refs_ == 0 && locks_ == 0 ? status::Ok : status::False;
}

}  // namespace tramvel::host
