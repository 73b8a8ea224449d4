#pragma once

// A bot's personality: numbered characteristics for one skill. What each number means is up to the game.

/// A handle, or 0. Skills run from 1 to 5; those between 1, 4 and 5 are interpolated. Bots share equal characters.
int BotChar_Load(const char* fileName, float skill);
void BotChar_Free(int handle);
void BotChar_FreeAll();

/// The getters report what is wrong, and then take the value to be 0.
float BotChar_Float(int handle, int index);
float BotChar_BoundedFloat(int handle, int index, float minimum, float maximum);
int BotChar_Int(int handle, int index);
int BotChar_BoundedInt(int handle, int index, int minimum, int maximum);
void BotChar_String(int handle, int index, char* buffer, int size);
