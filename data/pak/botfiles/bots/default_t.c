// What bots say. Each type is a moment of the match; variable 0 is the other player's name.

chat "default"
{
    type "level_start" { "let's go"; "ready when you are"; }
    type "level_end" { "good game"; }
    type "level_end_victory" { "that one was mine"; }
    type "level_end_lose" { "next time"; }
    type "game_enter" { "hello"; }
    type "game_exit" { "bye"; }
    type "death_insult" { 0, " got lucky"; }
    type "death_praise" { "nice shot, ", 0; }
    type "kill_insult" { "sorry, ", 0; }
    type "kill_praise" { "good fight, ", 0; }
    type "random_misc" { "anyone seen the quad?"; }
    type "random_insult" { "is that all?"; }
    type "whois" { "who is ", 0, "?"; }
    type "whereis" { "where is ", 0, "?"; }
    type "whereareyou" { "where are you, ", 0, "?"; }
    type "location" { "near the ", 0; }
    type "teamlocation" { "near the ", 0, " on the ", 1, " side"; }
    type "dismissed" { "going my own way"; }
    type "defend_start" { "defending the ", 0; }
    type "defend_stop" { "done defending the ", 0; }
    type "helping" { "helping ", 0; }
    type "accompanying" { "with ", 0; }
    type "defending" { "defending the ", 0; }
    type "capturingflag" { "going for their flag"; }
    type "rushingbase" { "heading home"; }
    type "returningflag" { "getting our flag back"; }
    type "patrolling" { "patrolling"; }
    type "gettingitem" { "getting the ", 0; }
    type "killing" { "hunting ", 0; }
    type "harvesting" { "collecting skulls"; }
    type "attackingenemybase" { "attacking their base"; }
    type "camping" { "holding this spot"; }
    type "roaming" { "roaming"; }
    type "inteam" { "I'm in team ", 0; }
    type "noteam" { "I'm in no team"; }
    type "keepinmind" { "noted, ", 0; }
    type "joinedteam" { "joined team ", 0; }
    type "leftteam" { "left team ", 0; }
    type "checkpoint_confirm" { "checkpoint ", 0, " at ", 1; }
    type "checkpoint_invalid" { "that checkpoint is out of reach"; }
}
