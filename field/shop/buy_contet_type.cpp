#include "field/shop/buy_contet_type.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::EnumType<BuyContetType> kBuyContetTypeType{"BuyContetType", kBuyContetTypeNames};
}  // namespace
