#include "launcher/front/skin_table.h"

using namespace Qt::Literals::StringLiterals;

namespace launcher {

const std::array<SkinRow, kSkinCount>& SkinTable() {
    // The list text and the display name differ on purpose (rows 1-9 in form, 11, 18 and 19 in
    // wording): the monitor shows the display name it finds in the profile.
    static const std::array<SkinRow, kSkinCount> kTable = {{
        {u"None"_s, u"None"_s, {}, {}, {}, {}},
        {u"Male Officer - Orvane"_s, u"Male Officer (Orvane)"_s, u"Halcyra.KVM1"_s,
         u"KVM1Skins.Qarn"_s, u"KVM1Skins.Orvane"_s, u"Halcyra.VoxMale1"_s},
        {u"Male Officer - Tessik"_s, u"Male Officer (Tessik)"_s, u"Halcyra.KVM1"_s,
         u"KVM1Skins.Hesk"_s, u"KVM1Skins.Tessik"_s, u"Halcyra.VoxMale1"_s},
        {u"Male Officer - Dravel"_s, u"Male Officer (Dravel)"_s, u"Halcyra.KVM1"_s,
         u"KVM1Skins.Vost"_s, u"KVM1Skins.Dravel"_s, u"Halcyra.VoxMale1"_s},
        {u"Female Officer - Ilsune"_s, u"Female Officer (Ilsune)"_s, u"Halcyra.KVF1"_s,
         u"KVF1Skins.Wenra"_s, u"KVF1Skins.Ilsune"_s, u"Halcyra.VoxFem1"_s},
        {u"Female Officer - Sava"_s, u"Female Officer (Sava)"_s, u"Halcyra.KVF1"_s,
         u"KVF1Skins.Lusk"_s, u"KVF1Skins.Sava"_s, u"Halcyra.VoxFem1"_s},
        {u"Female Officer - Yelka"_s, u"Female Officer (Yelka)"_s, u"Halcyra.KVF1"_s,
         u"KVF1Skins.Dunv"_s, u"KVF1Skins.Yelka"_s, u"Halcyra.VoxFem1"_s},
        {u"Trooper - Torvo"_s, u"Trooper (Torvo)"_s, u"Halcyra.KVT1"_s, u"KVT1Skins.Skev"_s,
         u"KVT1Skins.Torvo"_s, u"Halcyra.VoxTrooper1"_s},
        {u"Trooper - Gandrel"_s, u"Trooper (Gandrel)"_s, u"Halcyra.KVT1"_s, u"KVT1Skins.Brum"_s,
         u"KVT1Skins.Gandrel"_s, u"Halcyra.VoxTrooper1"_s},
        {u"Trooper - Kovrin"_s, u"Trooper (Kovrin)"_s, u"Halcyra.KVT1"_s, u"KVT1Skins.Pruv"_s,
         u"KVT1Skins.Kovrin"_s, u"Halcyra.VoxTrooper1"_s},
        {u"Gunner"_s, u"Gunner"_s, u"Halcyra.Gunner"_s, {}, {}, u"Halcyra.VoxMech1"_s},
        {u"Dark"_s, u"Umbrath"_s, u"Halcyra.Dark"_s, {}, {}, u"Halcyra.VoxMech1"_s},
        {u"Ghost"_s, u"Ghost"_s, u"Halcyra.Sarnid"_s, {}, {}, u"Halcyra.VoxMech1"_s},
        {u"Mole"_s, u"Mole"_s, u"Halcyra.Mole"_s, {}, {}, u"Halcyra.VoxMech1"_s},
        {u"Tricor40"_s, u"Tricor40"_s, u"Halcyra.Tricor40"_s, {}, {}, u"Halcyra.VoxMech1"_s},
        {u"Spindrel"_s, u"Spindrel"_s, u"Halcyra.Rotrik"_s, {}, {}, u"Halcyra.VoxMech1"_s},
        {u"Ossira"_s, u"Ossira"_s, u"Halcyra.Ossira"_s, {}, {}, u"Halcyra.VoxMech1"_s},
        {u"Reptile Rider"_s, u"Reptile Rider"_s, u"Halcyra.wyvlen"_s, u"wyvlenSkins.olth"_s,
         u"wyvlenSkins.a"_s, u"Halcyra.VoxAlien1"_s},
        {u"Reptile Officer - Morvash"_s, u"Reptile Officer"_s, u"Halcyra.Krosset"_s,
         u"KrossetSkins.imra"_s, u"KrossetSkins.a"_s, u"Halcyra.VoxAlien1"_s},
        {u"Reptile - Quellith"_s, u"Reptile Soldier"_s, u"Halcyra.Reptile"_s, u"VarnokSkins.Ulbe"_s,
         u"VarnokSkins.f"_s, u"Halcyra.VoxAlien1"_s},
    }};
    return kTable;
}

QString SkinOptionsFor(int skinNumber) {
    if (skinNumber <= 0 || skinNumber >= kSkinCount) {
        return {};
    }
    const SkinRow& row = SkinTable()[static_cast<size_t>(skinNumber)];
    QString options;
    const auto append = [&options](QStringView key, const QString& value) {
        if (!value.isEmpty()) {
            options += u'?' + key + u'=' + value;
        }
    };
    append(u"Class", row.className);
    append(u"Skin", row.skin);
    append(u"Face", row.face);
    append(u"Voice", row.voice);
    return options;
}

}  // namespace launcher
