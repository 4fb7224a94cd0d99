Placeholder for the HOME button menu's Dutch layout archive: the headless menu only needs to be given one.
