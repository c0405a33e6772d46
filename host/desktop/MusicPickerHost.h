// The desktop's music file chooser behind the game's "openMusicPicker" (on "cn/vantoral/toolkit/FunctionLibrary"):
// the desktop portal's file chooser over the session bus where one answers, else zenity or kdialog when
// installed (started with an argument vector, never through a shell), else nothing. The choosing runs on a
// worker thread; the answer reaches the game on the main thread through nativeOnMusicFileChosen (an empty
// path: nothing chosen, or no chooser). A file dropped on the window reaches it through
// nativeOnMusicFileDropped.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/desktop/HostMethods.h"

namespace host {

class MusicPickerHost {
public:
    struct Options {
        bool portal = true;  // ask the desktop portal first
        // Dialog programs tried in turn, each called as zenity is (a program that is not installed is skipped).
        std::vector<std::string> dialogs = {"zenity", "kdialog"};
        std::string title = "Add music";
    };
    explicit MusicPickerHost(Options options);
    /// Ends a dialog still open (the one this host started) and waits for the worker.
    ~MusicPickerHost();
    MusicPickerHost(const MusicPickerHost&) = delete;
    MusicPickerHost& operator=(const MusicPickerHost&) = delete;

    void registerMethods();
    /// Starts choosing on the worker, unless a choice is already open (then nothing happens).
    void open();
    /// The whole choice, blocking: the portal, then the dialogs; "" when nothing was chosen.
    std::string choose();

    /// The local path of a "file://" URI, percent-decoded; "" for any other URI.
    static std::string pathFromUri(const std::string& uri);
    /// Queues the chooser's answer for the game at the start of a later frame.
    static void deliverChosen(const std::string& path);
    /// Queues a dropped file for the game the same way.
    static void deliverDropped(const std::string& path);
    using EntryResolver = std::function<void*(const std::string& symbol)>;
    /// Replaces the lookup of the game's two entry points (tests); an empty one restores the real lookup.
    static void setEntryResolver(EntryResolver resolver);

private:
    enum class Answer { Chosen, Nothing, Unavailable };
    Answer askPortal(std::string& path);
    Answer runDialog(const std::string& program, std::string& path);

    Options m_options;
    HostMethods m_methods;
    std::thread m_worker;
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_child{0};  // the dialog's process while one is open
};

}  // namespace host
