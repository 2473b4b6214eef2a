#pragma once
// The two passwords the client remembers between runs: the login password (when 记住密码 is
// ticked) and the proxy password. Where the state has a secret store that answers, they are
// kept there and the settings file holds neither; otherwise they stay in the settings file as
// before ("pw" scrambled, "proxypassword" as typed). A store that fails never loses one: the
// password then goes to the settings file.
//
// Nothing waits for the store: a password handed to it is held in the settings file until the
// store has kept it (a store may first wait for the user to set up or unlock the keyring), and
// leaves the file as soon as the store answers, in the same run.

#include "core/client_state.h"

#include <functional>

namespace kx {

enum class SavedPassword { Login, Proxy };

enum class KeptIn { Nowhere, SecretStore, SettingsFile };

// What the user is told once when a password has to go to the settings file: there is no
// store, or the store did not keep it.
inline constexpr char kPasswordInSettingsFile[]
    = "本机没有可用的密钥环，记住的密码将保存在设置文件中。";
inline constexpr char kPasswordNotInKeyring[]
    = "密钥环没有保存密码，记住的密码将保存在设置文件中。";

// Fills state.user.password (only while "pwrem" is set) and state.proxy.proxyPassword, which
// LoadConfiguration has read from the settings file: with a store, a password still in the
// file is handed to the store (and leaves the file once kept); an empty one is read from the
// store.
void LoadSavedPasswords(TDe& state);

// SettingsFile: there is no store, `value` is in the settings file (the caller tells the user).
// SecretStore: handed to the store, held in the settings file until the store has kept it; if
// it does not, the password stays there and the user is told through the late notice.
// Nowhere: `value` was empty, the password is forgotten in both.
KeptIn SavePassword(const TDe& state, SavedPassword which, const GbString& value);

// True the first time it is asked for a settings file (and never again for that file).
bool TakeSettingsFileNotice(const TDe& state);

// Who tells the user, after the fact, that a password handed to the store stayed in the
// settings file (the shell shows a message box); without one, nobody is told.
void SetLatePasswordNotice(std::function<void(const char* text)> notice);

} // namespace kx
