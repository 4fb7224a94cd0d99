Placeholder for the HOME button menu's Korean layout archive: the headless menu only needs to be given one.
