/* The entry points of the component library file, libTramvel.so. It exports these four
 * functions and nothing else; each hands over to the host runtime's module server.
 *
 * Status codes: TRAMVEL_OK (0) on success; TRAMVEL_FALSE (1) for "done, nothing to do"
 * (DllUnregisterServer, when some entries were not registered) and for "still in use"
 * (DllCanUnloadNow); negative codes for failures.
 *
 * Registration writes into a registry that the caller owns (a tramvel::host::ClassRegistry):
 * the four classes by GUID and ProgID ("Tramvel.WizardControl", ...), with this file's path
 * and the toolbox bitmaps, and the type library.
 *
 * DllGetClassObject hands out a counted tramvel::host::ClassObject* for a class GUID when the
 * interface asked for is TRAMVEL_IID_CLASS_OBJECT; the caller calls Release() when done. Its
 * CreateInstance(form, name) puts a control on the caller's form (a tramvel::host::FormHost),
 * or, without a form, on a run-time form of its own that lives as long as the reference.
 * DllCanUnloadNow answers TRAMVEL_OK once no instance, class object reference or server lock
 * is alive. */
#ifndef TRAMVEL_COMPONENT_TRAMVEL_MODULE_H
#define TRAMVEL_COMPONENT_TRAMVEL_MODULE_H

#include <stdint.h>

#define TRAMVEL_OK 0
#define TRAMVEL_FALSE 1
#define TRAMVEL_E_INVALIDARG (-1)        /* a null pointer or text that is not a GUID */
#define TRAMVEL_E_CLASSNOTAVAILABLE (-2) /* the file serves no class of that GUID */
#define TRAMVEL_E_NOINTERFACE (-3)       /* a class object was asked for another interface */
#define TRAMVEL_E_FAILED (-4)            /* the registry refused an entry */

#define TRAMVEL_IID_CLASS_OBJECT "{071B27E5-7DFB-4804-96D2-7A6F9E66DECB}"

#ifdef __cplusplus
namespace tramvel::host {
class ClassRegistry;
}
typedef tramvel::host::ClassRegistry TramvelRegistry;
extern "C" {
#else
typedef struct TramvelRegistry TramvelRegistry;
#endif

int32_t DllRegisterServer(TramvelRegistry* registry);
int32_t DllUnregisterServer(TramvelRegistry* registry);
int32_t DllGetClassObject(const char* clsid, const char* iid, void** classObject);
int32_t DllCanUnloadNow(void);

typedef int32_t (*TramvelRegisterServerFn)(TramvelRegistry*);
typedef int32_t (*TramvelUnregisterServerFn)(TramvelRegistry*);
typedef int32_t (*TramvelGetClassObjectFn)(const char*, const char*, void**);
typedef int32_t (*TramvelCanUnloadNowFn)(void);

#ifdef __cplusplus
}
#endif

#endif
