// Which weapon a bot fights with, by the weapon's name, from its inventory.

weight "Gauntlet" { switch(4) { case 1: return 0; default: return 1; } }
// Two inventory counts must both pass. The outer switch reads slot 6 and the inner one slot 19,
// and a count below 1 in either gives 0. With 1 or more in both, the weight is 20, which balance
// may move between 10 and 30.
weight "Machine Gun" { switch(6) { case 1: return 0; default: switch(19) { case 1: return 0; default: return balance(20, 10, 30); } } }
weight "Shotgun" { switch(5) { case 1: return 0; default: switch(18) { case 1: return 0; default: return balance(55, 45, 65); } } }
weight "Grenade Launcher" { switch(7) { case 1: return 0; default: switch(20) { case 1: return 0; default: return balance(35, 25, 45); } } }
// The highest starting weight here, yet its range of 80 to 100 overlaps the Railgun's 70 to 90, so
// balancing can change which of the two wins.
weight "Rocket Launcher" { switch(8) { case 1: return 0; default: switch(23) { case 1: return 0; default: return balance(90, 80, 100); } } }
weight "Lightning Gun" { switch(9) { case 1: return 0; default: switch(22) { case 1: return 0; default: return balance(75, 65, 85); } } }
weight "Railgun" { switch(10) { case 1: return 0; default: switch(24) { case 1: return 0; default: return balance(80, 70, 90); } } }
weight "Plasma Gun" { switch(11) { case 1: return 0; default: switch(21) { case 1: return 0; default: return balance(70, 60, 80); } } }
// Spelled as in weapons.c; items.c calls the pickup "VOZ10K".
weight "VOZ" { switch(13) { case 1: return 0; default: switch(25) { case 1: return 0; default: return balance(65, 55, 75); } } }
weight "Nailgun" { switch(15) { case 1: return 0; default: switch(26) { case 1: return 0; default: return balance(50, 40, 60); } } }
weight "Prox Launcher" { switch(16) { case 1: return 0; default: switch(27) { case 1: return 0; default: return balance(25, 15, 35); } } }
weight "Chaingun" { switch(17) { case 1: return 0; default: switch(28) { case 1: return 0; default: return balance(60, 50, 70); } } }
