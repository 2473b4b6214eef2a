#pragma once
// The two passwords the client remembers between runs: the login password (when 记住密码 is
// ticked) and the proxy password. Where the state has a secret store that answers, they are
// kept there and the settings file holds neither; otherwise they stay in the settings file as
// before ("pw" scrambled, "proxypassword" as typed). A store that fails never loses one: the
// password then goes to the settings file.

#include "core/client_state.h"

namespace kx {

enum class SavedPassword { Login, Proxy };

enum class KeptIn { Nowhere, SecretStore, SettingsFile };

// What the user is told once when a password has to go to the settings file.
inline constexpr char kPasswordInSettingsFile[]
    = "本机没有可用的密钥环，记住的密码将保存在设置文件中。";

// Fills state.user.password (only while "pwrem" is set) and state.proxy.proxyPassword, which
// LoadConfiguration has read from the settings file: with a store, a password still in the
// file is moved into the store and blanked in the file; an empty one is read from the store.
void LoadSavedPasswords(TDe& state);

// Keeps `value` in the store, or in the settings file when there is none or it fails; an
// empty value forgets the password in both.
KeptIn SavePassword(const TDe& state, SavedPassword which, const GbString& value);

// True the first time it is asked for a settings file (and never again for that file).
bool TakeSettingsFileNotice(const TDe& state);

} // namespace kx
