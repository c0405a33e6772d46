// The page on which the player picks the interface language: a header with the title and a back button
// over a scrolling list with one row per language of the language list, the current one marked.
//
// Lifetime: an engine node (create() answers it autoreleased); the view is built the first time it
// enters the stage. The back button removes it from its parent. Main thread only.
#pragma once

#include <functional>

#include "engine/events/ListenerHandle.h"
#include "engine/scene/Layer.h"

class xomUITableView;

class LanguageSetScene : public engine::Layer {
public:
    using BackCallback = std::function<void(engine::Ref* sender)>;

    static LanguageSetScene* create();
    ~LanguageSetScene() override;

    /// Run with this layer when the back button closes it.
    void setBackCallback(BackCallback callback) { m_backCallback = std::move(callback); }
    void onBackCallback(engine::Ref* sender);

    xomUITableView* getTableView() const { return m_tableView; }

    void onEnter() override;
    void onExit() override;

private:
    LanguageSetScene();
    void initView();
    // Steps of initView, in the order the page is built.
    void addPageListeners();
    void addLanguageTable(const engine::Size& win, bool notch);
    void addHeaderBar(const engine::Size& win);
    void addTitle(const engine::Size& win, float drop);
    void addBackButton(const engine::Size& win, float drop);
    void listenOnHeader();
    void showCurrentLanguage(float viewHeight);
    void placeTitleIcon();
    /// Fills the table's current cell with the row of the table's current index.
    void _cellProcess(xomUITableView* table);

    engine::ListenerHandle m_headerListener;  // on the header bar, while on the stage
    BackCallback m_backCallback;
    engine::Node* m_headerBar = nullptr;    // child
    engine::Node* m_titleIcon = nullptr;    // child of the title
    xomUITableView* m_tableView = nullptr;  // child
    bool m_viewBuilt = false;
};
