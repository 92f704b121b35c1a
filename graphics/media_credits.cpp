/*
 * Hands out one constant credit text by reference, built on the first call and kept until the
 * program ends.
 */
#include "graphics/media_credits.h"

const std::string& MediaCredits() {
    // The adjacent literals join into a single string, so each line needs its own \n or it runs
    // into the next.
    static const std::string text =
        "Pictures: the figures, creatures, buildings, objects and card motifs are drawn\n"
        "from the \"game-icons\" icon set (game-icons.net), version 1.2.4 of the package\n"
        "@iconify-json/game-icons, by Lorc, Delapouite and the other contributors of\n"
        "game-icons.net, used under the Creative Commons Attribution 3.0 Unported licence\n"
        "(CC BY 3.0, https://creativecommons.org/licenses/by/3.0/). The icons were\n"
        "coloured, shaded, resized and composed with our own painting.\n"
        "\n"
        "Backdrops, terrain, light and colour are painted by our own media generator;\n"
        "the sounds are made by its own synthesiser.\n";
    return text;
}
