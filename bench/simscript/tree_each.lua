local nodes = {}
for i = 0, 999 do
  nodes[#nodes + 1] = { value = i * 7 % 10 }
end
function main()
  local sum = 0
  for pass = 0, 200 - 1 do
    for _, c in ipairs(nodes) do
      sum = sum + c.value
    end
  end
  return sum
end
if not embedded then print(main()) end
