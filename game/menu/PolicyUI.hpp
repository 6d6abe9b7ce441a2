#pragma once
// A button that opens the privacy page of the publisher account it names.
#include <string>

#include "engine/core/Component.hpp"

namespace sf {

class PolicyUI : public eng::Component {
    ENG_COMPONENT(PolicyUI, eng::Component)
public:
    enum class Accounts { Orvane = 0, Pellum = 1, Strake = 2 };
    // The accounts' privacy pages (Orvane has none).
    static inline std::string pellumPrivacyAddress = "https://pellum.example.com/privacy-policy";
    static inline std::string strakePrivacyAddress = "https://strake.example.com/privacy-policy";

    Accounts accountName = Accounts::Orvane;

    void PrivacyPolicyBtn();
};

}  // namespace sf
