bench {
  main [() {
    total = 0;
    for round = 0 to 2000 {
      s = "";
      for i = 0 to 200 {
        s = s # i # ",";
      }
      total = total + length(s);
    }
    return total;
  }]
}
