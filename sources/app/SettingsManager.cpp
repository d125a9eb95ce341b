#include "app/SettingsManager.h"

#include "canvas/FileReplacement.h"

#include <libsecret/secret.h>
#include <wx/arrstr.h>
#include <wx/log.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace
{

std::atomic<long long> g_keyringTimeoutMs{30000};

const SecretSchema& KeyringSchema()
{
    static const SecretSchema schema = []
    {
        SecretSchema made{};
        made.name = "org.velunar.Velunar.SecretSchema";
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0] = {"app", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[1] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return schema;
}

// The keyring speaks UTF-8 whatever the locale: under a C locale the multi-byte form of a non-ASCII text is
// empty, which would store a different secret or none.
std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

bool IsValidUtf8(const std::string& text)
{
    return g_utf8_validate(text.data(), gssize(text.size()), nullptr);
}

// Overwrites a copy of a secret before its memory is given back.
void Wipe(std::string& text)
{
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

// A secret as the keyring library hands it over, in the library's own memory: freeing it overwrites it first.
// Moving it hands over that memory, so no copy is left behind.
struct SecretFree
{
    void operator()(gchar* secret) const { secret_password_free(secret); }
};
using SecretText = std::unique_ptr<gchar, SecretFree>;

// What a keyring call hands back.
struct KeyringResult
{
    bool succeeded = false;
    SecretText secret; // a lookup's secret
    std::string error;
};

// Runs call on a thread of its own and waits for it at most the keyring time-out. The synchronous keyring
// calls wait for the user while a locked keyring shows its unlock prompt, and cancelling them does not end
// that wait; so a call that does not answer in time is left to finish alone and counts as failed.
//
// Such a thread is detached and never waited for, also not at exit: it may wait as long as the prompt stays
// open, and the program must quit all the same. It may go on running while the process ends, so it touches
// no program state: only its own copies of the call's texts, the schema (which is never destroyed) and the
// state it shares with its caller, which the caller gives up when the time-out ends. A secret it reads after
// that is freed, and so overwritten, on that thread at once.
KeyringResult RunBounded(std::function<KeyringResult()> call)
{
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        bool abandoned = false;
        KeyringResult result;
    };
    auto shared = std::make_shared<Shared>();
    std::thread worker(
        [shared, call = std::move(call)]
        {
            KeyringResult result = call();
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (shared->abandoned)
                return; // the caller has gone: result, and any secret in it, goes here
            shared->result = std::move(result);
            shared->done = true;
            shared->finished.notify_all();
        });
    {
        std::unique_lock<std::mutex> lock(shared->mutex);
        if (!shared->finished.wait_for(lock, SettingsManager::KeyringTimeout(), [&] { return shared->done; }))
        {
            shared->abandoned = true;
            lock.unlock();
            worker.detach();
            KeyringResult timedOut;
            timedOut.error = "the keyring did not answer in time";
            return timedOut;
        }
    }
    worker.join();
    return std::move(shared->result);
}

// The toolkit's reading of a colour text, except that the components of the "rgb(...)" and "rgba(...)" forms
// must be whole numbers from 0 to 255: the toolkit would take "rgb(300, 0, 0)" as red.
wxColour ParseColour(const wxString& text)
{
    const wxString trimmed = text.Strip(wxString::both);
    wxString inside;
    if (trimmed.Lower().StartsWith("rgb(", &inside) || trimmed.Lower().StartsWith("rgba(", &inside))
    {
        const wxArrayString parts = wxSplit(inside.BeforeLast(')'), ',', '\0');
        if (parts.size() < 3)
            return wxColour();
        for (size_t i = 0; i < 3; ++i)
        {
            long value = -1;
            if (!parts[i].Strip(wxString::both).ToLong(&value) || value < 0 || value > 255)
                return wxColour();
        }
    }
    wxColour colour;
    wxLogNull quiet;
    if (!colour.Set(trimmed))
        return wxColour();
    return colour;
}

std::string ErrorText(GError* error)
{
    // The keyring library can fail without saying why (a text that is not UTF-8, a missing secret).
    std::string text = error && error->message ? error->message : "unknown error";
    if (error)
        g_error_free(error);
    return text;
}

} // namespace

SettingsManager::SettingsManager(const wxString& appName, const wxString&)
    : m_config(appName, wxEmptyString, wxEmptyString, wxEmptyString,
               wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE),
      m_appName(new wxString(appName)),
      m_filePath(wxFileConfig::GetLocalFileName(appName, wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE))
{
    // The toolkit's own writing replaces a symbolic link by a plain file and leaves its temporary file behind
    // when the rename fails; every write goes through Flush instead.
    m_config.DisableAutoSave();
}

SettingsManager::~SettingsManager()
{
    // Pending changes are written when the store goes, as the toolkit would. The main window flushes and
    // reports before it lets the store go: a failure here has been said already.
    Flush();
    delete m_appName;
    m_appName = nullptr;
}

int SettingsManager::ReadInt(const wxString& key, int defaultValue) const
{
    return ReadIntInRange(key, defaultValue, INT_MIN, INT_MAX);
}

int SettingsManager::ReadIntInRange(const wxString& key, int defaultValue, int min, int max) const
{
    wxString text;
    if (!m_config.Read(key, &text))
        return defaultValue;
    long long value = 0;
    if (!text.Strip(wxString::both).ToLongLong(&value) || value < min || value > max)
        return defaultValue;
    return int(value);
}

wxString SettingsManager::ReadString(const wxString& key, const wxString& defaultValue) const
{
    return m_config.Read(key, defaultValue);
}

bool SettingsManager::ReadBool(const wxString& key, bool defaultValue) const
{
    bool value = defaultValue;
    if (!m_config.Read(key, &value))
        return defaultValue;
    return value;
}

wxColour SettingsManager::ReadColour(const wxString& key, const wxColour& defaultValue) const
{
    const wxString text = ReadString(key, wxEmptyString);
    if (text.empty())
        return defaultValue;
    const wxColour colour = ParseColour(text);
    return colour.IsOk() ? colour : defaultValue;
}

bool SettingsManager::WriteInt(const wxString& key, int value)
{
    const bool written = m_config.Write(key, long(value));
    m_changed = m_changed || written;
    return written;
}

bool SettingsManager::WriteBool(const wxString& key, bool value)
{
    const bool written = m_config.Write(key, long(value ? 1 : 0));
    m_changed = m_changed || written;
    return written;
}

bool SettingsManager::WriteString(const wxString& key, const wxString& value)
{
    const bool written = m_config.Write(key, value);
    m_changed = m_changed || written;
    return written;
}

bool SettingsManager::WriteColour(const wxString& key, const wxColour& colour)
{
    if (!colour.IsOk())
        return WriteString(key, wxEmptyString);
    // The toolkit's colour table gives some colours a name that reads back as another colour ("medium
    // purple" is found for 147, 112, 219 but read as 186, 85, 211); such a colour is written as its values.
    wxString text = colour.GetAsString(wxC2S_NAME | wxC2S_CSS_SYNTAX);
    if (ParseColour(text) != colour)
        text = colour.GetAsString(wxC2S_CSS_SYNTAX);
    return WriteString(key, text);
}

bool SettingsManager::Flush()
{
    if (!m_changed)
        return true;
    m_flushErrorCode = 0;
    wxLogNull quiet; // the caller reports the failure, where it can be seen
    m_changed = ReplaceFileContents(
                    m_filePath, [this](wxOutputStream& out) { return m_config.Save(out); },
                    &m_flushErrorCode) != FileReplacement::Written;
    return !m_changed;
}

wxString SettingsManager::LoadKey(const wxString& app, const wxString& service)
{
    std::string appText = Utf8(app);
    std::string serviceText = Utf8(service);
    // A text with a lone surrogate has no valid UTF-8 form; nothing can be stored under it.
    if (!IsValidUtf8(appText) || !IsValidUtf8(serviceText))
        return wxString();
    const KeyringResult answer = RunBounded(
        [app = std::move(appText), service = std::move(serviceText)]
        {
            KeyringResult result;
            GError* error = nullptr;
            result.secret.reset(secret_password_lookup_sync(
                &KeyringSchema(), nullptr, &error, "app", app.c_str(), "service", service.c_str(), nullptr));
            result.succeeded = result.secret != nullptr;
            if (error)
                g_error_free(error);
            return result;
        });
    return answer.succeeded ? wxString::FromUTF8(answer.secret.get()) : wxString();
}

bool SettingsManager::SaveKey(const wxString& app, const wxString& service, const wxString& key)
{
    std::string appText = Utf8(app);
    std::string serviceText = Utf8(service);
    std::string secretText = Utf8(key);
    if (!IsValidUtf8(appText) || !IsValidUtf8(serviceText) || !IsValidUtf8(secretText))
    {
        Wipe(secretText);
        wxLogError("secret_password_store_sync failed: %s", "a name or the secret is not valid text");
        return false;
    }
    const KeyringResult answer = RunBounded(
        [app = std::move(appText), service = std::move(serviceText), secret = std::move(secretText)]() mutable
        {
            KeyringResult result;
            GError* error = nullptr;
            result.succeeded =
                secret_password_store_sync(&KeyringSchema(), "default", app.c_str(), secret.c_str(), nullptr,
                                           &error, "app", app.c_str(), "service", service.c_str(), nullptr);
            Wipe(secret);
            if (!result.succeeded)
                result.error = ErrorText(error);
            else if (error)
                g_error_free(error);
            return result;
        });
    if (!answer.succeeded)
    {
        wxLogError("secret_password_store_sync failed: %s", wxString::FromUTF8(answer.error));
        return false;
    }
    return true;
}

wxString SettingsManager::GetApiKey(const wxString& name) const
{
    if (m_appName)
    {
        const wxString key = LoadKey(*m_appName, name);
        if (!key.empty())
            return key;
    }
    return ReadString(SettingsKeys::ApiGroup + name, wxEmptyString);
}

bool SettingsManager::SetApiKey(const wxString& name, const wxString& key)
{
    if (!m_appName)
        return false;
    return SaveKey(*m_appName, name, key);
}

void SettingsManager::LoadWindowSize(int& width, int& height) const
{
    width = ReadInt(SettingsKeys::WindowWidth, width);
    height = ReadInt(SettingsKeys::WindowHeight, height);
}

void SettingsManager::SaveWindowSize(int width, int height)
{
    WriteInt(SettingsKeys::WindowWidth, width);
    WriteInt(SettingsKeys::WindowHeight, height);
}

std::chrono::milliseconds SettingsManager::KeyringTimeout()
{
    return std::chrono::milliseconds(g_keyringTimeoutMs.load());
}

void SettingsManager::SetKeyringTimeout(std::chrono::milliseconds timeout)
{
    g_keyringTimeoutMs.store(timeout.count());
}
