// Answers to what players say, by keys that the line must hold.

[ "hello", "hi" ] = 50 { greeting; }
[ "good game", "gg" ] = 40 { "good game"; }
