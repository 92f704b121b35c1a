#pragma once
// A novice waiting in a recruiting structure, as the rules see it: its
// house, the recruit it is being trained into this turn and the mana sphere
// it is being turned into. The game screen draws each one as a button of
// the structure's bar (CNoviceButton, over this record).
class CRecruitFactory;
class QVCreature;

class CNoviceRecord {
public:
    CNoviceRecord(CRecruitFactory* structure, int houseBit)
        : m_structure(structure), m_houseBit(houseBit) {}

    CRecruitFactory* GetStructure() const { return m_structure; }
    int GetHouseBit() const { return m_houseBit; }
    void SetHouseBit(int bit) { m_houseBit = bit; }

    QVCreature* GetRecruit() const { return m_recruit; }
    void Tie(QVCreature* recruit) { m_recruit = recruit; }
    void Untie() { m_recruit = nullptr; }

    // The sphere shown on the button; 0 for none.
    int GetSphere() const { return m_sphere; }
    void ShowSphere(int sphere) { m_sphere = sphere; }

    bool IsInUse() const { return m_recruit != nullptr || m_sphere != 0; }

private:
    CRecruitFactory* m_structure;
    int m_houseBit;
    QVCreature* m_recruit = nullptr;
    int m_sphere = 0;
};
