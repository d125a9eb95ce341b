// The settings store's keyring operations against the real Secret Service. Each state of the keyring
// (unlocked, locked, no session bus) needs a process of its own, since the session bus is chosen once per
// process: the tests of the first group start this program again inside KeyringSession.sh, which provides
// that state, and the tests of the second group run there.
#include "app/SettingsManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{

using Clock = std::chrono::steady_clock;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str().data());
}

std::string SessionScript()
{
    std::string source = __FILE__;
    return source.substr(0, source.rfind('/')) + "/../KeyringSession.sh";
}

std::string ThisProgram()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, size_t(length)) : std::string();
}

struct SessionRun
{
    bool finished = false;
    int status = 0;
    std::string output;
};

// Runs the tests matching filter in a new process inside KeyringSession.sh STATE, with the locale lang. The
// process and everything it starts form one process group, killed when the run ends or overruns.
SessionRun RunInSession(const std::string& state, const std::string& filter, const std::string& lang,
                        int timeoutSeconds = 180)
{
    const std::string outputPath = Utf8(testing_support::MakeTempDir("session")) + "/output";
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry)
    {
        const std::string text = *entry;
        if (text.rfind("LANG=", 0) != 0 && text.rfind("LC_ALL=", 0) != 0 && text.rfind("LANGUAGE=", 0) != 0)
            env.push_back(text);
    }
    env.push_back("LANG=" + lang);
    env.push_back("LC_ALL=" + lang);
    std::vector<std::string> argv = {SessionScript(), state, ThisProgram(), "--gtest_filter=" + filter};
    std::vector<char*> argp;
    for (std::string& arg : argv)
        argp.push_back(arg.data());
    argp.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argp[0], &actions, &attributes, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);

    SessionRun run;
    if (spawned != 0)
    {
        run.output = "could not start " + argv[0];
        return run;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    while (Clock::now() < deadline)
    {
        if (waitpid(pid, &run.status, WNOHANG) == pid)
        {
            run.finished = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Whatever is left of the run (a prompt window, a daemon that did not notice its bus go) goes with it.
    kill(-pid, SIGKILL);
    if (!run.finished)
        waitpid(pid, &run.status, 0);
    run.output = ReadAll(outputPath);
    return run;
}

void ExpectPassed(const SessionRun& run)
{
    ASSERT_TRUE(run.finished) << "the run did not end in time\n" << run.output;
    ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
    // A filter that matched nothing would pass without testing anything.
    EXPECT_EQ(run.output.find("Running 0 tests"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("SKIPPED"), std::string::npos) << run.output;
}

// ---- Started by ctest: one run per keyring state and locale

TEST(Keyring, SecretsRoundTripOnAnUnlockedKeyringInAnyLocale)
{
    for (const char* lang : {"C.UTF-8", "C"})
    {
        SCOPED_TRACE(lang);
        ExpectPassed(RunInSession("unlocked", "KeyringUnlocked.*", lang));
    }
}

TEST(Keyring, WithoutASessionBusCallsFailAndReport)
{
    ExpectPassed(RunInSession("nobus", "KeyringWithoutBus.*", "C.UTF-8"));
}

TEST(Keyring, ALockedKeyringFailsWithinTheTimeOut)
{
    ExpectPassed(RunInSession("locked", "KeyringLocked.*", "C.UTF-8"));
}

// ---- Run inside KeyringSession.sh

// Skips unless this process was started in the given keyring state.
class InSession : public ::testing::Test
{
protected:
    explicit InSession(const char* state) : m_state(state) {}

    void SetUp() override
    {
        const char* state = std::getenv("VELUNAR_KEYRING_STATE");
        if (!state || m_state != state)
            GTEST_SKIP() << "runs inside KeyringSession.sh " << m_state;
        testing_support::Log().Clear();
    }

    static wxString SettingsPath() { return wxGetHomeDir() + "/.Velunar"; }

    // Neither the settings file nor the log may hold any part of a secret.
    static void ExpectSecretNowhere(const wxString& secret)
    {
        const std::string bytes = Utf8(secret);
        EXPECT_EQ(ReadAll(Utf8(SettingsPath())).find(bytes), std::string::npos);
        for (const testing_support::LoggedMessage& record : testing_support::Log().Records())
            EXPECT_FALSE(record.text.Contains(secret)) << Utf8(record.text);
    }

    std::string m_state;
};

class KeyringUnlocked : public InSession
{
protected:
    KeyringUnlocked() : InSession("unlocked") {}
};

class KeyringWithoutBus : public InSession
{
protected:
    KeyringWithoutBus() : InSession("nobus") {}
};

class KeyringLocked : public InSession
{
protected:
    KeyringLocked() : InSession("locked") {}
};

struct StoredItem
{
    std::string label;
    std::string schema;
    std::string path;
};

// The keyring's own record of the items stored for app and service, read past the program's code.
std::vector<StoredItem> ItemsFor(const std::string& app, const std::string& service)
{
    SecretSchema any{};
    any.name = "any";
    any.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
    any.attributes[0] = {"app", SECRET_SCHEMA_ATTRIBUTE_STRING};
    any.attributes[1] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    std::vector<StoredItem> items;
    GError* error = nullptr;
    GList* found = secret_password_search_sync(&any, SECRET_SEARCH_ALL, nullptr, &error, "app", app.c_str(),
                                               "service", service.c_str(), nullptr);
    g_clear_error(&error);
    for (GList* node = found; node; node = node->next)
    {
        auto* retrievable = SECRET_RETRIEVABLE(node->data);
        StoredItem item;
        gchar* label = secret_retrievable_get_label(retrievable);
        item.label = label ? label : "";
        g_free(label);
        GHashTable* attributes = secret_retrievable_get_attributes(retrievable);
        if (const auto* schema = static_cast<const char*>(g_hash_table_lookup(attributes, "xdg:schema")))
            item.schema = schema;
        g_hash_table_unref(attributes);
        if (G_IS_DBUS_PROXY(node->data))
            item.path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(node->data));
        items.push_back(item);
    }
    g_list_free_full(found, g_object_unref);
    return items;
}

// The object path of the collection that the alias "default" names.
std::string DefaultCollectionPath()
{
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (!service)
    {
        g_clear_error(&error);
        return std::string();
    }
    SecretCollection* collection =
        secret_collection_for_alias_sync(service, "default", SECRET_COLLECTION_NONE, nullptr, &error);
    g_clear_error(&error);
    g_object_unref(service);
    if (!collection)
        return std::string();
    std::string path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection));
    g_object_unref(collection);
    return path;
}

// Texts the C locale cannot encode: they must reach the keyring as UTF-8 all the same.
const wxString Service = wxString::FromUTF8("service ünïcödé €");
const wxString Secret = wxString::FromUTF8("sécret ✓ 🔑 ключ");

TEST_F(KeyringUnlocked, ASecretIsStoredAndReadBackExactly)
{
    ASSERT_TRUE(SettingsManager::SaveKey("Velunar", Service, Secret));
    EXPECT_EQ(SettingsManager::LoadKey("Velunar", Service), Secret);

    // One item in the default collection, labelled with the application and made with the program's schema.
    const std::vector<StoredItem> items = ItemsFor("Velunar", Utf8(Service));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].label, "Velunar");
    const std::string suffix = ".SecretSchema";
    ASSERT_GT(items[0].schema.size(), suffix.size());
    EXPECT_EQ(items[0].schema.substr(items[0].schema.size() - suffix.size()), suffix);
    const std::string collection = DefaultCollectionPath();
    ASSERT_FALSE(collection.empty());
    EXPECT_EQ(items[0].path.rfind(collection + "/", 0), 0u) << items[0].path << " not in " << collection;

    // The same app and service: the new secret replaces the old one.
    const wxString replacement = wxString::FromUTF8("zweites Geheimnis ß");
    ASSERT_TRUE(SettingsManager::SaveKey("Velunar", Service, replacement));
    EXPECT_EQ(SettingsManager::LoadKey("Velunar", Service), replacement);

    // The two attributes tell secrets apart.
    EXPECT_EQ(SettingsManager::LoadKey("Velunar", "unknown service"), "");
    EXPECT_EQ(SettingsManager::LoadKey("Other", Service), "");

    // An empty secret reads back as empty.
    ASSERT_TRUE(SettingsManager::SaveKey("Velunar", "empty", ""));
    EXPECT_EQ(SettingsManager::LoadKey("Velunar", "empty"), "");
    EXPECT_FALSE(testing_support::Log().ContainsAtLevel(wxLOG_Error, ""));
    ExpectSecretNowhere(Secret);
}

TEST_F(KeyringUnlocked, TextsWithoutAValidUtf8FormFailWithAnError)
{
    // A lone surrogate has no valid UTF-8 form. Given such a text, the keyring library fails without an error
    // object and complains on the console; the program must refuse it first and report it.
    const wxString broken = wxString("service ") + wxUniChar(0xD800);
    EXPECT_FALSE(SettingsManager::SaveKey("Velunar", broken, Secret));
    EXPECT_TRUE(testing_support::Log().ContainsAtLevel(wxLOG_Error, "secret_password_store_sync failed: "));
    EXPECT_FALSE(SettingsManager::SaveKey("Velunar", "refused", wxString("key ") + wxUniChar(0xDC00)));
    EXPECT_EQ(SettingsManager::LoadKey("Velunar", broken), "");
    EXPECT_TRUE(ItemsFor("Velunar", "refused").empty());
    ExpectSecretNowhere(Secret);
}

TEST_F(KeyringUnlocked, ApiKeysGoToTheKeyringAndNeverToTheSettingsFile)
{
    {
        SettingsManager settings("Velunar", "VelunarSoft");
        ASSERT_TRUE(settings.SetApiKey(Service, Secret));
        EXPECT_EQ(settings.GetApiKey(Service), Secret);
        settings.WriteInt("linewidth", 3);
        EXPECT_TRUE(settings.Flush());
    }
    ASSERT_TRUE(wxFileName::FileExists(SettingsPath()));
    ExpectSecretNowhere(Secret);
    EXPECT_EQ(ReadAll(Utf8(SettingsPath())).find("API"), std::string::npos);

    // Another store for the same application finds it.
    SettingsManager again("Velunar", "VelunarSoft");
    EXPECT_EQ(again.GetApiKey(Service), Secret);
    EXPECT_EQ(SettingsManager::LoadKey("Velunar", Service), Secret);
}

TEST_F(KeyringUnlocked, AKeyLeftInTheSettingsFileIsStillFound)
{
    {
        wxFFile file(SettingsPath(), "w");
        ASSERT_TRUE(file.IsOpened());
        file.Write(wxString("[API]\nlegacy=old-key-123\n"));
    }
    SettingsManager settings("Velunar", "VelunarSoft");
    EXPECT_EQ(settings.GetApiKey("legacy"), "old-key-123");
    // Once the keyring holds one, the keyring's wins.
    ASSERT_TRUE(settings.SetApiKey("legacy", "new-key-456"));
    EXPECT_EQ(settings.GetApiKey("legacy"), "new-key-456");
}

TEST_F(KeyringWithoutBus, StoringFailsWithAnErrorAndReadingGivesNothing)
{
    EXPECT_FALSE(SettingsManager::SaveKey("Velunar", Service, Secret));
    EXPECT_TRUE(testing_support::Log().ContainsAtLevel(wxLOG_Error, "secret_password_store_sync failed: "));
    EXPECT_EQ(SettingsManager::LoadKey("Velunar", Service), "");

    SettingsManager settings("Velunar", "VelunarSoft");
    EXPECT_FALSE(settings.SetApiKey(Service, Secret));
    EXPECT_EQ(settings.GetApiKey(Service), "");
    EXPECT_TRUE(settings.Flush());
    ExpectSecretNowhere(Secret);
}

TEST_F(KeyringLocked, CallsThatWaitForAnUnlockPromptGiveUpInTime)
{
    SettingsManager::SetKeyringTimeout(std::chrono::seconds(2));
    const auto start = Clock::now();
    EXPECT_FALSE(SettingsManager::SaveKey("Velunar", Service, Secret));
    EXPECT_TRUE(testing_support::Log().ContainsAtLevel(wxLOG_Error, "secret_password_store_sync failed: "));
    EXPECT_EQ(SettingsManager::LoadKey("Velunar", Service), "");
    SettingsManager settings("Velunar", "VelunarSoft");
    EXPECT_EQ(settings.GetApiKey(Service), "");
    // Three calls of at most two seconds each; a hang would go on until the prompt is answered.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
    ExpectSecretNowhere(Secret);
}

} // namespace
