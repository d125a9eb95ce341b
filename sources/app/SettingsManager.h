// The settings file (the toolkit's plain-text configuration in the user's home folder) and the program's
// entries in the desktop keyring.
#pragma once

#include <wx/colour.h>
#include <wx/fileconf.h>
#include <wx/string.h>

#include <chrono>

// The keys of the default parameters, at the top level of the settings file.
namespace SettingsKeys
{
inline const char* const ShapeFillColor = "shapefillcolor";
inline const char* const ClusterFillColor = "clusterfillcolor";
inline const char* const TextColor = "textcolor";
inline const char* const LineColor = "linecolor";
inline const char* const ClusterShape = "clustershape";
inline const char* const ShapeFontSize = "shapefontsize";
inline const char* const ClusterFontSize = "clusterfontsize";
inline const char* const TitleFontSize = "titlefontsize";
inline const char* const NumberFontSize = "numberfontsize";
inline const char* const LineWidth = "linewidth";
inline const char* const ApiGroup = "/API/";
inline const char* const WindowWidth = "/General/WindowWidth";
inline const char* const WindowHeight = "/General/WindowHeight";
} // namespace SettingsKeys

class SettingsManager
{
public:
    // The settings file is named after appName (a hidden file in the home folder); the vendor is not part of
    // its name.
    SettingsManager(const wxString& appName, const wxString& vendorName);
    ~SettingsManager();
    SettingsManager(const SettingsManager&) = delete;
    SettingsManager& operator=(const SettingsManager&) = delete;

    // The integer under key, or defaultValue when the key is missing or its text is not a whole decimal
    // number that fits an int.
    int ReadInt(const wxString& key, int defaultValue) const;
    // As ReadInt, and defaultValue also for a number outside [min, max].
    int ReadIntInRange(const wxString& key, int defaultValue, int min, int max) const;
    wxString ReadString(const wxString& key, const wxString& defaultValue) const;
    bool ReadBool(const wxString& key, bool defaultValue) const;
    // The colour under key, or defaultValue when the text is missing, empty or no colour.
    wxColour ReadColour(const wxString& key, const wxColour& defaultValue) const;

    bool WriteInt(const wxString& key, int value);
    bool WriteBool(const wxString& key, bool value);
    bool WriteString(const wxString& key, const wxString& value);
    // A colour as its name when the toolkit knows it, else as "rgb(r, g, b)"; an invalid colour as an empty
    // text.
    bool WriteColour(const wxString& key, const wxColour& colour);
    // Writes the file now when anything changed since it was last written; false when it could not be
    // written, with the system's reason in FlushErrorCode. The file is replaced as a whole (a symbolic link
    // is written through) and no temporary file is ever left behind. Reports nothing itself.
    bool Flush();
    // The system's error number of the last failed Flush; 0 when none is known.
    int FlushErrorCode() const { return m_flushErrorCode; }
    // The user's settings file.
    const wxString& FilePath() const { return m_filePath; }

    // The secret stored in the desktop keyring for app and service; empty when there is none or the keyring
    // cannot be reached. Reports nothing.
    static wxString LoadKey(const wxString& app, const wxString& service);
    // Stores key in the keyring's default collection under app and service; logs an error and returns false
    // when the keyring refuses or does not answer, or a text has no UTF-8 form (a lone surrogate). Neither
    // the secret nor anything derived from it is logged.
    static bool SaveKey(const wxString& app, const wxString& service, const wxString& key);

    // The key for a service: the keyring's entry, else a value left in the settings file by older versions.
    wxString GetApiKey(const wxString& name) const;
    // Stores the key for a service in the keyring only: a secret never goes to the plain settings file.
    bool SetApiKey(const wxString& name, const wxString& key);

    void LoadWindowSize(int& width, int& height) const;
    void SaveWindowSize(int width, int height);

    // How long a keyring call may wait for an answer. A locked keyring asks the user to unlock it and the
    // call waits for that prompt; past this time the call counts as failed and the program goes on.
    static std::chrono::milliseconds KeyringTimeout();
    static void SetKeyringTimeout(std::chrono::milliseconds timeout);

private:
    wxFileConfig m_config;
    wxString* m_appName = nullptr;
    wxString m_filePath;
    bool m_changed = false;
    int m_flushErrorCode = 0;
};
