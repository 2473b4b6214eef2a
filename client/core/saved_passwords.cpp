#include "core/saved_passwords.h"

#include "core/configuration.h"
#include "platform/secret_store.h"
#include "service/scramble.h"

namespace kx {

namespace {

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

void LoadOne(TDe& state, SecretStore& store, SavedPassword which, GbString& value)
{
    const PasswordSlot slot = SlotOf(which);
    IniFile ini = ConfigFile(state);
    if (!value.empty()) {
        // Left in the file by an earlier version or by a store that failed then.
        if (store.Write(slot.storeKey, value))
            ini.WriteString(kConfigSection, slot.iniKey, "");
        return;
    }
    if (which == SavedPassword::Login && !ini.ReadBool(kConfigSection, "pwrem", false))
        return;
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
    if (store && store->Write(slot.storeKey, value)) {
        ini.WriteString(kConfigSection, slot.iniKey, "");
        return KeptIn::SecretStore;
    }
    ini.WriteString(kConfigSection, slot.iniKey, slot.scrambled ? ScrambleText(value) : value);
    return KeptIn::SettingsFile;
}

bool TakeSettingsFileNotice(const TDe& state)
{
    IniFile ini = ConfigFile(state);
    if (ini.ReadBool(kConfigSection, "pwfilenotice", false))
        return false;
    ini.WriteBool(kConfigSection, "pwfilenotice", true);
    return true;
}

} // namespace kx
