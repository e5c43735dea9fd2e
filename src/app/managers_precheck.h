#pragma once

class Tdm;

// The managers register is kept per budget unit and period: a register still holding
// managers without a unit (the older layout) is emptied, after telling the user, so that it
// is keyed in again. Returns true when it emptied the table.
bool managersPrecheck(Tdm &module);
