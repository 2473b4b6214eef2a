/*
 * Loads and saves the login and proxy passwords, each described by a slot naming its settings-file
 * key, its store key and whether the file form is scrambled. A store is used only when the state
 * has one that reports Available. A non-empty save writes the file form first and then hands the
 * value to the store. The store's callback blanks the file entry only if it still holds that form;
 * otherwise it raises the one-time notice through the late-notice callback.
 */
#include "core/saved_passwords.h"

#include "core/configuration.h"
#include "platform/secret_store.h"
#include "service/scramble.h"

#include <utility>

namespace kx {

namespace {

// When scrambled is true, the settings file keeps ScrambleText of the value rather than the value
// as typed.
struct PasswordSlot {
    const char* iniKey;
    const char* storeKey;
    bool scrambled;
};

PasswordSlot SlotOf(SavedPassword which)
{
    if (which == SavedPassword::Login)
        return {"pw", "login-password", true};
    return {"proxypassword", "proxy-password", false};
}

SecretStore* AnsweringStore(const TDe& state)
{
    return state.secrets && state.secrets->Available() ? state.secrets : nullptr;
}

// Holds the callback set by SetLatePasswordNotice; while it is empty, a store failure goes untold.
std::function<void(const char*)>& LateNotice()
{
    static std::function<void(const char*)> notice;
    return notice;
}

// True only on the first call for a given settings file: setting "pwfilenotice" makes every later
// call answer false.
bool TakeNotice(IniFile& ini)
{
    if (ini.ReadBool(kConfigSection, "pwfilenotice", false))
        return false;
    ini.WriteBool(kConfigSection, "pwfilenotice", true);
    return true;
}

// Hands the password, which the file holds as `held`, to the store. Once the store has kept
// it, the file lets it go, unless a later save has put another value there meanwhile.
void HandToStore(SecretStore& store, const std::string& configPath, const PasswordSlot& slot,
    const GbString& value, std::string held)
{
    // The callback captures the path and the file form by value and opens the file anew, because
    // it may run after this call and after the caller's IniFile is gone.
    store.Write(
        slot.storeKey, value, [configPath, slot, held = std::move(held)](StoreAnswer answer) {
            IniFile ini(configPath);
            if (answer == StoreAnswer::Kept) {
                if (ini.ReadString(kConfigSection, slot.iniKey, "") == held)
                    ini.WriteString(kConfigSection, slot.iniKey, "");
                return;
            }
            // Any answer other than Kept leaves the file entry in place; NoStore picks the
            // no-keyring text, and every other answer the not-kept text.
            if (TakeNotice(ini) && LateNotice())
                LateNotice()(answer == StoreAnswer::NoStore ? kPasswordInSettingsFile
                                                            : kPasswordNotInKeyring);
        });
}

std::string FileForm(const PasswordSlot& slot, const GbString& value)
{
    return slot.scrambled ? ScrambleText(value) : std::string(value);
}

void LoadOne(TDe& state, SecretStore& store, SavedPassword which, GbString& value)
{
    const PasswordSlot slot = SlotOf(which);
    IniFile ini = ConfigFile(state);
    if (!value.empty()) {
        // Left in the file by an earlier version or by a store that had not kept it then.
        HandToStore(
            store, state.configPath, slot, value, ini.ReadString(kConfigSection, slot.iniKey, ""));
        return;
    }
    // Without "pwrem" the login password is not fetched, so it stays empty; the proxy password has
    // no such switch.
    if (which == SavedPassword::Login && !ini.ReadBool(kConfigSection, "pwrem", false))
        return;
    // A key the store does not hold gives an empty password.
    value = store.Read(slot.storeKey).value_or(GbString());
}

} // namespace

void LoadSavedPasswords(TDe& state)
{
    SecretStore* store = AnsweringStore(state);
    if (!store)
        return;
    LoadOne(state, *store, SavedPassword::Login, state.user.password);
    LoadOne(state, *store, SavedPassword::Proxy, state.proxy.proxyPassword);
}

KeptIn SavePassword(const TDe& state, SavedPassword which, const GbString& value)
{
    const PasswordSlot slot = SlotOf(which);
    IniFile ini = ConfigFile(state);
    SecretStore* store = AnsweringStore(state);
    if (value.empty()) {
        if (store)
            store->Remove(slot.storeKey);
        ini.WriteString(kConfigSection, slot.iniKey, "");
        return KeptIn::Nowhere;
    }
    // The file gets the value before the store is asked, so a store that fails or never answers
    // leaves the password there.
    const std::string held = FileForm(slot, value);
    ini.WriteString(kConfigSection, slot.iniKey, held);
    if (!store)
        return KeptIn::SettingsFile;
    HandToStore(*store, state.configPath, slot, value, held);
    return KeptIn::SecretStore;
}

bool TakeSettingsFileNotice(const TDe& state)
{
    IniFile ini = ConfigFile(state);
    return TakeNotice(ini);
}

void SetLatePasswordNotice(std::function<void(const char* text)> notice)
{
    LateNotice() = std::move(notice);
}

} // namespace kx
