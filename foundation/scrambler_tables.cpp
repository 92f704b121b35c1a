// The scrambler's fixed data: its alphabet, built-in keys and key selectors.
//
// The client and the server both build this file, so the two always agree.
// The scrambler is obfuscation, not protection: it keeps texts of the chat
// protocol from casual reading on the wire, and anyone holding this file (or
// the program) can undo it. Nothing that needs secrecy may rely on it.
//
// The alphabet is the printable 7-bit characters without the protocol's
// reserved "#$%&:@", space first. A character's rank is its position, and
// the space's rank of 0 keeps it out of confounded texts.
#include "foundation/scrambler_tables.h"

namespace scrambler {

const char kAlphabet[kAlphabetSize + 1] = " _,w0L)W1Y]FX-C9hrGfJ*e7g^ni<O|\\Sb;\"`yB.Ia3>"
                                          "6Z5Kkplcmxz}Nvd2jAq{oE!P?(~=/uT[+4sMD'QVU8HRt";

// Four constant keys, then the initial contents of the two writable slots.
const char kBuiltInKeys[kBuiltInKeyCount][kKeyLength + 1] = {
    "]b;,D2;DDGX\\aZvjpW]yO*oMxggyD1/Wd>R]pkz-y_K^e<3f"
    "x4]Z4a}`FD)xTA~Q..Sz~*X..!O7Nlkt^}Hj0S_CKTGa4Z\\?",
    "2}?wD1M=CvgM0LP`WzUyn_Rdyggbp)'eD-_>JyC/3okZbk<G"
    "cTZt*M\",qamYtSVmN;Byej(qj[53=QMI,Vuh]_e_=zt,.mM7",
    "(\".Xe0hdW]5G|4Aa4fV]oBtCmdP(6!{]oAKo/-T+j[_ZnjI8"
    "6Z?~aJ'ejd=^vZle\\qG7B,HiJP)[842LqwQhOb^,HcqX.68(",
    "vhVi7<h!Nbk+?^z34Yg=aQr~9Q6bG<dkh!Wd/O2>f^;m^J)r"
    "c?2yDz>]_1v[0l(/0EN'La_zmwwo_vOWaSu)Ur6Wnj\"1cLT3",
    "3}MXC^}hR8W(zj{0K.}]Iy9RHD!W9G5iE*6kh>xq9Yk8Lmp`"
    "q>^*w(UEZzqie.h}!=WKiLZfK)QSWKXA(t?u9Q3Dy{;`[Ivd",
    "3o\\|jd(wI6rfynd,jxOaApj6>;^s}ch(V8{hHQJnf`rEBa`r"
    "*NWETq|chQM>_g\\PI{wIX]YP6FEkUjzF'|6E*\"(G}]15gf{a",
};

// Selector values: one per constant key, two per writable slot.
const SKeySelector kSelectors[kSelectorCount] = {{1, 0}, {2, 1}, {3, 2}, {4, 3},
                                                 {5, 4}, {7, 4}, {6, 5}, {8, 5}};

} // namespace scrambler
