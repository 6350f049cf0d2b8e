bench {
  main [() {
    found = 0;
    total = 0;
    for round = 0 to 2000 {
      target = "name" # (round % 50);
      for i = 0 to 100 {
        name = "name" & i;
        if (name = target) {
          found = found + 1;
        }
        total = total + length(name);
      }
    }
    return found # ":" # total;
  }]
}
