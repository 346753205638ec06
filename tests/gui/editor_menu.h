// The editor's whole command menu in the description language, for the menu tests and benchmarks.
#pragma once

namespace menu_samples {

inline constexpr const char* editor_menu =
    "[60x18][lQuick]Load=0,Save,[n][lROM]Load,[n][lSRAM]Load=30,Save,[n][60x18]Tests{[100x18]SRAM diff=40,"
    "SRAM unk diff,}[60x18]Export{[100x18]Bitmaps=50,ROM (modified),Disassembly,Disasm{Load config}}[60x18]"
    "Print{[100x18]Strings{[80x18]root=60,opening,ending,c (menu){1=70,2,3,4,5,6,7 (debug)}mm (inside){0 "
    "(root)=90,1 (tower),2 (inn),3 (tea),4 (guild),5 (arms),6 (medic),7 (pawn),8 (bingo),9 (seer)}ms (meet){0 "
    "(root)=100,1 (ask),2 (view),3 (tower),4 (daimyo),5 (drink)}}[100x18]Provinces=150,Locations,Generals,"
    "Characters{Active,All}Spells,Skills,Index,Items{All,Equipment,By Type{Helmets,Armors,Weapons,Ranged,Charms}"
    "By Class{Ninja,Sohei,Mage,Warrior}[lLists from:]Guild,Arms,Medic}Monsters}";

}  // namespace menu_samples
