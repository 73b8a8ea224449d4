// The items that bots know, by the class name of their map entity. modelindex is the game's item number.

iteminfo "item_armor_shard" { name "Armor Shard" modelindex 1 respawntime 25.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
// The class name and the shown name are separate texts, here "combat" against "Yellow Armor". The
// class name has to be spelled as the map spells it, or the entity finds no entry.
iteminfo "item_armor_combat" { name "Yellow Armor" modelindex 2 respawntime 25.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "item_armor_body" { name "Red Armor" modelindex 3 respawntime 25.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "item_armor_jacket" { name "Green Armor" modelindex 4 respawntime 25.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
// All four health items share one wait of 35 seconds, the mega health included, so the wait says
// nothing about how much an item is worth.
iteminfo "item_health_small" { name "5 Health" modelindex 5 respawntime 35.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "item_health" { name "25 Health" modelindex 6 respawntime 35.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "item_health_large" { name "50 Health" modelindex 7 respawntime 35.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "item_health_mega" { name "Mega Health" modelindex 8 respawntime 35.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
// Weapons wait 5 seconds, the shortest wait in this file apart from the entries with 0.0.
iteminfo "weapon_gauntlet" { name "Gauntlet" modelindex 9 respawntime 5.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "weapon_shotgun" { name "Shotgun" modelindex 10 respawntime 5.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
// Three numberings meet in these files and cannot be swapped: the machine gun is item 11 here,
// weapon 2 in weapons.c and inventory slot 6 in default_w.c.
iteminfo "weapon_machinegun" { name "Machine Gun" modelindex 11 respawntime 5.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "weapon_grenadelauncher" { name "Grenade Launcher" modelindex 12 respawntime 5.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "weapon_rocketlauncher" { name "Rocket Launcher" modelindex 13 respawntime 5.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "weapon_lightning" { name "Lightning Gun" modelindex 14 respawntime 5.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "weapon_railgun" { name "Railgun" modelindex 15 respawntime 5.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "weapon_plasmagun" { name "Plasma Gun" modelindex 16 respawntime 5.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
// This name belongs to the pickup. The weapon is plain "VOZ" in weapons.c and default_w.c, so a
// lookup by weapon name needs that spelling.
iteminfo "weapon_voz" { name "VOZ10K" modelindex 17 respawntime 5.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "weapon_grapplinghook" { name "Grappling Hook" modelindex 18 respawntime 5.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
// Ammunition waits 40 seconds, eight times as long as a weapon, and the same holds for the
// ammunition entries further down.
iteminfo "ammo_shells" { name "Shells" modelindex 19 respawntime 40.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "ammo_bullets" { name "Bullets" modelindex 20 respawntime 40.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "ammo_grenades" { name "Grenades" modelindex 21 respawntime 40.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "ammo_cells" { name "Cells" modelindex 22 respawntime 40.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "ammo_lightning" { name "Lightning" modelindex 23 respawntime 40.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "ammo_rockets" { name "Rockets" modelindex 24 respawntime 40.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "ammo_slugs" { name "Slugs" modelindex 25 respawntime 40.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "ammo_voz" { name "VOZ Ammo" modelindex 26 respawntime 40.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
// Items that are carried and used later wait 60 seconds; the three added at numbers 37 to 39
// follow the same rule.
iteminfo "holdable_teleporter" { name "Personal Teleporter" modelindex 27 respawntime 60.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "holdable_medkit" { name "Medkit" modelindex 28 respawntime 60.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
// The longest wait in the file, 120 seconds, is shared by the six entries from here to Flight.
iteminfo "item_quad" { name "Quad Damage" modelindex 29 respawntime 120.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "item_enviro" { name "Battle Suit" modelindex 30 respawntime 120.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "item_haste" { name "Haste" modelindex 31 respawntime 120.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "item_invis" { name "Invisibility" modelindex 32 respawntime 120.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "item_regen" { name "Regeneration" modelindex 33 respawntime 120.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "item_flight" { name "Flight" modelindex 34 respawntime 120.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
// A time of 0.0 gives no wait to count down. The name is also the one that syn.c puts first in its
// lists, where "flag" or "base" stands for it on a red bot and "enemy flag" on a blue one, so a
// new name here has to be made there too.
iteminfo "team_CTF_redflag" { name "Red Flag" modelindex 35 respawntime 0.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "team_CTF_blueflag" { name "Blue Flag" modelindex 36 respawntime 0.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
// From here on the kinds are mixed: holdables, ammunition, flags and weapons follow each other by
// number. A range of modelindex values therefore does not tell the kind of an item.
iteminfo "holdable_kamikaze" { name "Kamikaze" modelindex 37 respawntime 60.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "holdable_portal" { name "Portal" modelindex 38 respawntime 60.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "holdable_invulnerability" { name "Invulnerability" modelindex 39 respawntime 60.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "ammo_nails" { name "Nails" modelindex 40 respawntime 40.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "ammo_mines" { name "Proximity Mines" modelindex 41 respawntime 40.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "ammo_belt" { name "Chaingun Belt" modelindex 42 respawntime 40.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
// This entry and the three after it have no wait of their own either, unlike the 120 seconds of
// Quad Damage and its neighbours.
iteminfo "item_scout" { name "Scout" modelindex 43 respawntime 0.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "item_guard" { name "Guard" modelindex 44 respawntime 0.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
// Shown as "Damage", not to be confused with "Quad Damage", which is item 29 and a different
// entry.
iteminfo "item_doubler" { name "Damage" modelindex 45 respawntime 0.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "item_armorregen" { name "Armor Regen" modelindex 46 respawntime 0.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
// Unlike the red and blue flags, this one has no list in syn.c, so "flag" does not lead to it.
iteminfo "team_CTF_neutralflag" { name "Neutral Flag" modelindex 47 respawntime 0.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
// The class says cube and the name says skull. Players' orders use the second word, as in the
// "collect skulls" template of match.c.
iteminfo "item_redcube" { name "Red Skull" modelindex 48 respawntime 0.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "item_bluecube" { name "Blue Skull" modelindex 49 respawntime 0.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "weapon_nailgun" { name "Nailgun" modelindex 50 respawntime 5.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "weapon_prox_launcher" { name "Prox Launcher" modelindex 51 respawntime 5.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "weapon_chaingun" { name "Chaingun" modelindex 52 respawntime 5.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
// The number goes from 52 to 54. Since modelindex is the game's own item number, the gap has to
// stay; closing it would make this entry and the two after it point at other items.
iteminfo "weapon_hmg" { name "Heavy Machinegun" modelindex 54 respawntime 5.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "ammo_hmg" { name "Heavy Bullets" modelindex 55 respawntime 40.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
iteminfo "ammo_pack" { name "Ammo Pack" modelindex 56 respawntime 40.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
// A modelindex of 0 stands for no item number. Four entries share it, so they can be told apart by
// class name but not by number.
iteminfo "item_botroam" { name "Roam" modelindex 0 respawntime 0.0 mins {-16.0, -16.0, -16.0} maxs {16.0, 16.0, 16.0} }
// The obelisks have a box of their own: 48 units wide and deep and 88 high, with the origin at the
// bottom since mins starts at 0. The other entries use a cube of 32 units centred on the origin.
iteminfo "team_redobelisk" { name "Red Obelisk" modelindex 0 respawntime 0.0 mins {-24.0, -24.0, 0.0} maxs {24.0, 24.0, 88.0} }
iteminfo "team_blueobelisk" { name "Blue Obelisk" modelindex 0 respawntime 0.0 mins {-24.0, -24.0, 0.0} maxs {24.0, 24.0, 88.0} }
// Same box as the two team obelisks; a change to one of the three sizes should be made to all.
iteminfo "team_neutralobelisk" { name "Neutral Obelisk" modelindex 0 respawntime 0.0 mins {-24.0, -24.0, 0.0} maxs {24.0, 24.0, 88.0} }
