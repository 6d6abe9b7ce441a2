#pragma once
// The promoted-games feed, kept for the whole run: downloads the list once from
// `url`, makes one tile per valid entry (a copy of `item_Game` below this object),
// and once every thumbnail has arrived fills the panels that registered themselves
// (and, with getOfflineReferences, the panels listed in offline_ItemPromotionGame).
// A thumbnail that fails keeps the feed from ever becoming ready: nothing is shown
// rather than a feed with holes.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "game/promotion/GameAttributesServer.hpp"
#include "game/shell/Singleton.hpp"

namespace eng {
class HttpRequest;
}

namespace sf {

class ItemGame;
class ItemPromotionGame;

class InGamePromotion : public Singleton<InGamePromotion> {
    ENG_COMPONENT(InGamePromotion, Singleton<InGamePromotion>)
public:
    std::string url;
    eng::Ref<ItemGame> item_Game;
    bool getOfflineReferences = false;
    std::vector<eng::Ref<ItemPromotionGame>> offline_ItemPromotionGame;
    // The panels whose Init runs at readiness (held by handle: panels of an old
    // scene are gone by the time a later thumbnail arrives).
    std::vector<eng::Ref<ItemPromotionGame>> del_ItemPromotionGame;
    std::vector<eng::Ref<ItemGame>> ref_games;
    std::vector<bool> tocheck;
    std::vector<eng::Ref<ItemGame>> priorityGame;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OrganizedData(const std::vector<GameAttributesServer>& records);
    void SetBool(bool val);
    void Validate();
    ItemGame* GetItemGame();
    bool IsPriorityAvailable();
    const std::vector<eng::Ref<ItemGame>>& GetAllGames() const { return ref_games; }
    eng::Sequence DownloadData(std::string address);

    // Adds a panel's Init to the calls made at readiness (once per panel).
    void registerPanel(ItemPromotionGame& panel);
    bool ready() const { return ready_; }

private:
    std::shared_ptr<eng::HttpRequest> download_;
    bool ready_ = false;
};

}  // namespace sf
