#pragma once
// The facet through which the log viewer replays a recorded game into the
// game window. Operations are in slot order; a replay operation answers false
// for a record it cannot apply.
#include "interfaces/kernel_types.h"

class ISheetLogViewer {
public:
    virtual ~ISheetLogViewer() = default;
    virtual void SetBusy(bool busy) = 0;
    virtual int OnExit() = 0;
    virtual void Forward(int a, int b, int c) = 0;
    virtual void AddCards(const std::string& cardName, int count) = 0;
    virtual bool ReplayCast(const SKioCastPotent& record) = 0;
    virtual bool ReplayTrainMana(const SKioTrainMana& record) = 0;
    virtual bool ReplayTrainRecruit(const SKioTrainRecruit& record) = 0;
    virtual bool ReplayMove(const SKioMoveGroup& record) = 0;
    virtual bool ReplayMana(const SKioChooseMana& record) = 0;
};
