#include "host/desktop/SceneQuery.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace host {

namespace {

engine::Node* runningScene() {
    return engine::Director::getInstance()->getRunningScene();
}

std::string typeName(const engine::Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? plain.get() : mangled;
}

void dump(const engine::Node* node, int depth, std::string& out) {
    engine::Vec2 c = SceneQuery::worldCentre(node);
    const engine::Size& s = node->getContentSize();
    char line[160];
    std::snprintf(line, sizeof line, " tag=%d at=(%.1f,%.1f) size=%.1fx%.1f%s", node->getTag(), c.x, c.y, s.width,
                  s.height, node->isVisible() ? "" : " hidden");
    std::string text;
    // Scripts check what a screen says (its language, its numbers) through the texts of its labels.
    if (auto* label = dynamic_cast<const engine::Label*>(node)) text = " text=\"" + label->getString() + "\"";
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + typeName(node) + " \"" + node->getName() + "\"" + line +
           text + "\n";
    // Siblings in the order they are drawn and hear touches (z-order, then arrival), not as stored: a
    // list is sorted only when it is drawn, so a host that skips drawing would otherwise list another order.
    std::vector<const engine::Node*> children(node->getChildren().begin(), node->getChildren().end());
    std::stable_sort(children.begin(), children.end(), [](const engine::Node* a, const engine::Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    for (const engine::Node* child : children) dump(child, depth + 1, out);
}

}  // namespace

engine::Node* SceneQuery::find(const std::string& path, engine::Node* root) {
    engine::Node* node = root ? root : runningScene();
    size_t start = 0;
    while (node && start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        node = node->getChildByName(path.substr(start, end - start));
        start = end + 1;
    }
    return node;
}

engine::Vec2 SceneQuery::worldCentre(const engine::Node* node) {
    const engine::Size& s = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
}

std::string SceneQuery::dumpTree(engine::Node* root) {
    engine::Node* node = root ? root : runningScene();
    if (!node) return "(no running scene)\n";
    std::string out;
    dump(node, 0, out);
    return out;
}

}  // namespace host
