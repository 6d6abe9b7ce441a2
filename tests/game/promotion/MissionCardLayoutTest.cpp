// Where the mission list's cards land inside their container.
#include "MissionFixture.hpp"
#include "engine/ui/RectTransform.hpp"

namespace promotest {
namespace {

using MissionCardLayoutTest = MissionTest;

// The values are matched to the fields by position, so their order must follow MissionStats. The
// status "True" gives the entry a card.
sf::MissionStats shown(const std::string& name) {
    return {name, "True", "com.example." + name, "https://pictures.example/" + name + ".png",
            "https://store.example/" + name};
}

// Card i sits at column i % columns and row i / columns. Each column adds 240 plus the gap to x,
// and each row takes 300 plus the gap from y. With four columns and a gap of 20, the fifth card (i
// = 4) starts row 1 at x = -390, y = 50 - 320 = -270.
TEST_F(MissionCardLayoutTest, CardsFillRowsFromTheTemplatesPlaceWithTheGapBetweenThem) {
    struct Case {
        const char* what;
        int columns;
        float spacing;
        std::vector<eng::Vec2> expected;  // template at (-390, 50), 240 x 300
    };
    const Case cases[] = {
        {"a row of four, then the next row", 4, 20, {{-390, 50}, {-130, 50}, {130, 50}, {390, 50}, {-390, -270}}},
        {"two per row without a gap", 2, 0, {{-390, 50}, {-150, 50}, {-390, -250}, {-150, -250}, {-390, -550}}},
        {"no columns counts as one", 0, 10, {{-390, 50}, {-390, -260}, {-390, -570}, {-390, -880}, {-390, -1190}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s = makeScene("");
        auto& tmpl = s.screen->itemMissionStats->gameObject();
        auto& rect = tmpl.addComponent<eng::RectTransform>();
        // The template's place and size must be set before PopulateData(), which lays out the
        // cards from them.
        rect.anchoredPosition = {-390, 50};
        rect.sizeDelta = {240, 300};
        s.screen->columns = c.columns;
        s.screen->cardSpacing = c.spacing;

        // A hidden entry between the others leaves no hole.
        s.screen->PopulateData({shown("a"), shown("b"), {"off", "false", "com.example.off", "", ""}, shown("c"),
                                shown("d"), shown("e")});
        const auto& cards = s.screen->cards();
        // Six records with one hidden give five cards, and c takes the third place where the
        // hidden entry stood.
        ASSERT_EQ(cards.size(), c.expected.size());
        for (std::size_t i = 0; i < cards.size(); ++i) {
            SCOPED_TRACE(i);
            auto* placed = cards[i]->gameObject().getComponent<eng::RectTransform>();
            ASSERT_TRUE(placed);
            EXPECT_EQ(cards[i]->gameObject().parent(), s.container);
            EXPECT_FLOAT_EQ(placed->anchoredPosition.x, c.expected[i].x);
            EXPECT_FLOAT_EQ(placed->anchoredPosition.y, c.expected[i].y);
            EXPECT_EQ(placed->sizeDelta.x, 240);
        }
        EXPECT_FLOAT_EQ(rect.anchoredPosition.x, -390);  // the template stays where it was
        // All cases share one world, so both object trees are removed before the next makeScene()
        // builds them again.
        world->destroy(&s.screen->gameObject());
        world->destroy(s.popup->gameObject().parent());
    }
}

}  // namespace
}  // namespace promotest
