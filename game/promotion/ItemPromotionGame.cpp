/*
 * Fills a panel with copies of the feed's tiles, so the feed's own tiles are never moved or
 * altered. OnEnable announces the panel to the feed once, and Init, which also takes effect once,
 * picks the path by mode: ForStatic makes one copy and reveals it after a short wait, while Init
 * itself makes the dynamic copies and ForDynamic then rotates them. Tiles are held through refs
 * that can turn empty, so they are tested at each use. OnExit only hides and stops no sequence.
 */
#include "game/promotion/ItemPromotionGame.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/promotion/InGamePromotion.hpp"
#include "game/promotion/ItemGame.hpp"

namespace sf {

ENG_REGISTER_ENUM(PromotionType, {"Static", 0}, {"Dynamic", 1});

ENG_REGISTER_COMPONENT(ItemPromotionGame) {
    t.field("mode", &ItemPromotionGame::mode);
    t.field("games", &ItemPromotionGame::games);
    t.field("game", &ItemPromotionGame::game);
    t.field("parent", &ItemPromotionGame::parent);
    t.field("stayTime", &ItemPromotionGame::stayTime);
    t.field("initialized", &ItemPromotionGame::initialized);
    t.op("Init", &ItemPromotionGame::Init);
    t.op("OnExit", &ItemPromotionGame::OnExit);
    // Written as !(x > 0) so that NaN, which fails every comparison, is rejected too; infinity
    // passes that test and needs isfinite.
    t.validate([](const ItemPromotionGame& p, std::vector<std::string>& errors) {
        if (!(p.stayTime > 0) || !std::isfinite(p.stayTime))
            errors.push_back("stayTime must be a positive number of seconds");
    });
}

namespace {
// Each tile shows at least this long, whatever the scene data says.
constexpr float kMinStayTime = 0.1f;
}

// Both values change together: alpha alone would leave an invisible group still catching presses.
void ItemPromotionGame::showGroup(eng::CanvasGroup* g, bool show) {
    if (!g) return;
    g->alpha = show ? 1.0f : 0.0f;
    g->blocksRaycasts = show;
}

void ItemPromotionGame::OnEnable() {
    if (registered_) return;
    registered_ = true;
    if (auto* feed = InGamePromotion::Instance()) feed->registerPanel(*this);
}

void ItemPromotionGame::Init() {
    if (initialized) return;
    // Set before any check, so a panel that returns early below is not tried again by a later
    // call.
    initialized = true;
    eng::Log::write("in cald");
    if (mode == PromotionType::Static) {
        startSequence("ForStatic", ForStatic());
        return;
    }
    auto* feed = InGamePromotion::instance();
    eng::CanvasGroup* holder = parent.get();
    if (!holder) {
        eng::Log::write("ItemPromotionGame on " + gameObject().path() + ": dynamic panel has no parent to hold its tiles");
        return;
    }
    if (feed)
        for (auto& g : feed->GetAllGames()) {
            ItemGame* tile = g.get();
            if (!tile) continue;
            eng::GameObject& copy = world().instantiate(tile->gameObject(), &holder->gameObject());
            copy.setActive(true);
            auto* item = copy.getComponent<ItemGame>();
            if (!item) continue;
            // A copy answers presses with its own record, so it is given the source tile's.
            item->myData = tile->myData;
            games.emplace_back(item);
        }
    // Started after the copies are made, because ForDynamic ends at once on an empty list.
    startSequence("ForDynamic", ForDynamic());
    const auto& children = gameObject().children();
    if (children.size() > 1) children[1]->setActive(true);
}

eng::Sequence ItemPromotionGame::ForStatic() {
    auto* feed = InGamePromotion::instance();
    ItemGame* chosen = feed ? feed->GetItemGame() : nullptr;
    if (!chosen) co_return;
    eng::GameObject& copy = world().instantiate(chosen->gameObject(), &gameObject());
    copy.setActive(true);
    auto* item = copy.getComponent<ItemGame>();
    if (!item) co_return;
    item->myData = chosen->myData;
    game = item;
    // Behind the panel's own frame and buttons.
    copy.setAsFirstSibling();
    co_await eng::Wait(0.1);
    showGroup(parent.get(), true);
    // Read again through the ref, since the tile may have been destroyed during the wait.
    if (auto* g = game.get()) g->Show();
}

eng::Sequence ItemPromotionGame::ForDynamic() {
    for (;;) {
        // Dead refs are dropped only between rounds, so the index b stays valid while a round is
        // running.
        std::erase_if(games, [](const eng::Ref<ItemGame>& g) { return !g; });
        if (games.empty()) co_return;  // nothing to cycle through
        for (std::size_t b = 0; b < games.size(); ++b) {
            for (auto& g : games)
                if (auto* tile = g.get()) tile->Hide();
            if (auto* tile = games[b].get()) tile->Show();
            // Read anew for each tile, so a changed stayTime applies from the next one. 3 stays 3,
            // while 0.05, NaN and infinity all become 0.1, which keeps this endless loop from
            // spinning without a real pause.
            const float stay = std::isfinite(stayTime) && stayTime > kMinStayTime ? stayTime : kMinStayTime;
            co_await eng::Wait(stay);
        }
    }
}

void ItemPromotionGame::OnExit() {
    showGroup(parent.get(), false);
    if (auto* g = game.get()) g->Hide();
}

}  // namespace sf
