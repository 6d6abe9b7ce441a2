#pragma once
// Rays live with the other math types; this header stays for existing includes.
#include "engine/math/Math.hpp"
