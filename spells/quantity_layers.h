#pragma once
// Counting helpers: a count shown on the card as "Quantity" and "(xN)".
#include <string>

#include "spells/layer_state.h"
#include "spells/spell_layers.h"

// "(x" count ")", the extra card text of a counting helper.
std::string FormatMultiplier(int number);

template <class Base> class THasQuantity : public Base {
public:
    using Base::Base;
    void AddQuantity(int n) { m_quantity += n; }
    int GetQuantity() const { return m_quantity; }
    static const std::string& QuantityLabel() { return CSpell::QuantityLabel(); }
    void GetCounter(int& value, std::string& label) const override {
        value = m_quantity;
        label = QuantityLabel();
    }
    void GetExtraText(std::string& text) const override { text = FormatMultiplier(m_quantity); }
    void CopyLayerStateFrom(const THasQuantity& from) {
        Base::CopyLayerStateFrom(from);
        m_quantity = from.m_quantity;
    }
    void SaveLayerState(CLayerState& state) const override {
        Base::SaveLayerState(state);
        state.Put(m_quantity);
    }
    void RestoreLayerState(CLayerState& state) override {
        Base::RestoreLayerState(state);
        state.Take(m_quantity);
    }

private:
    int m_quantity = 1;
};
