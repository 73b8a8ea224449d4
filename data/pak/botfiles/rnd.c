// Phrases that a chat line can pick from by name.

greeting = { "hi"; "hello"; "hey"; }
